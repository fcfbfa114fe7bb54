// The effect chain's per-render values, made on the host's thread, and the calls of the
// pixel pipeline into its steps.

#include "render/effect_chain.h"

#include <algorithm>

#include "effect/control_ids.h"
#include "render/session_state.h"
#include "host/effect_context.h"
#include "host/random_source.h"
#include "render/render_arrays.h"
#include "render/render_hook.h"
#include "render/render_rows.h"

namespace {
// Indices into the session's centre arrays for the effects placed here; index 4 is not read in
// this file.
enum EffectCentre : int32_t {
    CENTRE_AGING = 0,
    CENTRE_NDGRAD = 1,
    CENTRE_DIFFUSION = 2,
    CENTRE_VIGNETTE = 3,
    CENTRE_MASK = 5,
};

// The image at the preview's scale (X, Y) and as the host reports it (W, H).
struct ImageSize {
    int32_t X, Y, W, H;
};

// X and Y are held at 1 or more, so the clamps and the effects never get a side of zero. W and H
// fall back to X and Y when the host reports no size. For example, imageWidth 0 and X 0 give X = 1
// and W = 1.
ImageSize ImageSizeOf(const EffectContext& c) {
    ImageSize g = {};
    g.X = std::max(c.X, 1);
    g.Y = std::max(c.Y, 1);
    g.W = c.imageWidth > 0 ? c.imageWidth : g.X;
    g.H = c.imageHeight > 0 ? c.imageHeight : g.Y;
    return g;
}

// A centre the effects can stand on: on the filtered area, where the cross tool places it
// (whole-image pixels from the middle; side is the area at the preview's scale). One from a
// larger image or a damaged file is held at the edge: far beyond it, a vignette or graduated
// filter would cover the whole image.
int32_t CentreOnImage(int32_t centre, int32_t side, int32_t zoom) {
    // An odd side gives the far half the extra pixel. With side 5 and zoom 2, before is 2*2 = 4
    // and after is 3*2 = 6, so a centre of 10 becomes 6 and a centre of -9 becomes -4.
    const int64_t before = int64_t(side / 2) * zoom, after = int64_t(side - side / 2) * zoom;
    return int32_t(std::clamp<int64_t>(centre, -before, after));
}

// The six centres as the effects read them.
struct Centres {
    int32_t x[kEffectCentreCount], y[kEffectCentreCount];
};

// Each x is clamped against the width X and each y against the height Y. The caller passes a zoom
// of at least 1.
Centres CentresOnImage(const ImageSize& g, int32_t zoom) {
    Centres c = {};
    for (int32_t m = 0; m < kEffectCentreCount; ++m) {
        c.x[m] = CentreOnImage(gSession.centrePointX[m], g.X, zoom);
        c.y[m] = CentreOnImage(gSession.centrePointY[m], g.Y, zoom);
    }
    return c;
}

// Lookup rows of a single-row bend array, or an empty row when it was not made.
const int32_t* BendRow(int32_t array, int32_t levels, std::vector<int32_t>& row) {
    // The pointer is into the chain's own vector, so it stays valid only while that vector is not
    // resized or cleared. A failed copy gives null, and the effect then runs without a bend row.
    return CopyLookupRow(array, 0, levels, row) ? row.data() : nullptr;
}
}  // namespace

// Fills each effect's values from the controls, then sets four summary flags. EffectClosePixel and
// EffectCloseRow use these flags to skip whole groups of steps. It always returns true.
bool EffectChainPrepare(RenderPlan& plan, const EffectContext& c) {
    const int32_t* v = c.controlValues;
    const ImageSize g = ImageSizeOf(c);
    EffectChain& e = plan.effects;
    const BitDepth& d = plan.depth;
    // The lookup rows have one entry per level: 256 at 8 bits, where max is 255.
    const int32_t z = plan.zoom, levels = d.max + 1;
    // Only the centres use the zoom held at 1 or more. The effects and the texture offsets below
    // take z as it is.
    const Centres centres = CentresOnImage(g, std::max(z, 1));
    e.lab = LabEffectsFromControls(v, d, c.sineTable);
    const int32_t* ndLut = nullptr;
    // The row is fetched only when brightness or contrast moves it. Otherwise ndLut stays null.
    if (v[CTL_NDGRAD_BRIGHTNESS] != 0 || v[CTL_NDGRAD_CONTRAST] != 0)
        ndLut = BendRow(ARRAY_NDGRAD_LUT, levels, e.ndgradLut);
    e.ndgrad = NdGradFromControls(v, d, g.X, g.Y, z, centres.x[CENTRE_NDGRAD],
                                  centres.y[CENTRE_NDGRAD], ndLut);
    // A channel gets a row only when it is in use and its row holds at least levels entries, so
    // the toning step never reads past a short row. Every other channel stays null.
    const int32_t* luts[kToningChannels] = {};
    for (int32_t ch = 0; ch < kToningChannels; ++ch)
        if (plan.toneInUse[ch] && plan.toneLuts[ch].size() >= size_t(levels))
            luts[ch] = plan.toneLuts[ch].data();
    e.toning = ToningFromControls(v, d, luts);
    e.grain = FilmGrainFromControls(v, d, g.W, g.H);
    e.vignette = VignetteFromControls(v, d, g.X, g.Y, z, centres.x[CENTRE_VIGNETTE],
                                      centres.y[CENTRE_VIGNETTE]);
    e.aging = v[CTL_AGING_INTENSITY] != 0;
    // The aging centre is in whole-image pixels; dividing by z gives preview pixels, negated. For
    // example, centre 40 at z 4 gives -10. Integer division truncates toward zero, so -6 / 4 gives
    // -1 and the offset is 1.
    e.textureOffsetX = -(centres.x[CENTRE_AGING] / z);
    e.textureOffsetY = -(centres.y[CENTRE_AGING] / z);
    if (e.aging) {
        // The texture is set up only when aging is on. With aging off, e.texture is not set up
        // here.
        NoiseTextureSetup(e.texture, v, plan.sixteenBit, g.W, g.H, z);
        // The pixels read their sources from the rectangle's columns only.
        NoiseTextureColumns(e.texture, plan.left + e.textureOffsetX, plan.right - plan.left);
    }
    e.paperContrast = PaperContrastFromControls(v, d, plan.paper, plan.dynamicContrast);
    const int32_t* diffusionLut = nullptr;
    if (v[CTL_DIFFUSION_BRIGHTNESS] != 0 || v[CTL_DIFFUSION_CONTRAST] != 0)
        diffusionLut = BendRow(ARRAY_DIFFUSION_LUT, levels, e.diffusionLut);
    e.diffusionGlow =
        DiffusionGlowFromControls(v, d, plan.pass3, g.X, g.Y, z, centres.x[CENTRE_DIFFUSION],
                                  centres.y[CENTRE_DIFFUSION], diffusionLut);
    e.mask = SelectionMaskFromControls(v, d, g.X, g.Y, z, centres.x[CENTRE_MASK],
                                       centres.y[CENTRE_MASK]);
    e.brush = BrushMaskFromControls(v, d, z, gSession.brushMode);
    e.fades = FadesFromControls(v, d);
    e.frame = FrameFromControls(v, d, g.X, g.Y, plan.thumbnails, plan.left, plan.top);
    // The vignette is in two groups: weighed works out its shape per pixel, and finishing applies
    // that shape. Shaping, weighed, finishing and blends each turn on when any of their members is
    // on.
    e.shaping = e.lab.intensity != 0 || e.ndgrad.on || e.toning.any;
    e.weighed = e.mask.type != 0 || e.vignette.on || e.brush.weighed;
    e.finishing = e.grain.intensity != 0 || e.vignette.on || e.aging;
    e.blends = e.mask.type != 0 || e.brush.on || e.fades.any;
    return true;
}

// Each weight is 255 unless its effect is on. The vignette's shape is worked out only where the
// caller passes vignetteHere.
PixelWeights EffectWeights(const EffectChain& e, const PixelSite& s, const Rgb& tonal,
                           bool vignetteHere) {
    PixelWeights w = {255, 255, 255};
    if (e.mask.type != 0) w.mask = MaskWeight(e.mask, s.x, s.y, tonal);
    if (vignetteHere && e.vignette.on) w.vignette = VignetteShapeValue(e.vignette, s.x, s.y);
    if (e.brush.weighed) w.brush = BrushWeight(e.brush, s.x, s.y, tonal);
    return w;
}

// When both switches are on, the grey is the product of mask and brush. For example, mask 128 and
// brush 200 give 128*200/255 = 100 after truncation.
int32_t DisplayModeGrey(bool maskShow, bool maskOption, const PixelWeights& w) {
    if (maskShow) return maskOption ? w.mask * w.brush / 255 : w.mask;
    return w.brush;
}

// The order is Lab first, then the graduated filter, then toning. The graduated filter and toning
// also read the untouched source alongside the running pixel p.
void EffectLabAndToning(const EffectChain& e, const PixelSite& s, const Rgb& source, Rgb& p) {
    ApplyLabEffects(e.lab, p);
    ApplyNdGrad(e.ndgrad, s.x, s.y, source, p);
    ApplyToning(e.toning, source, p);
}

namespace {
// The aging texture on pixel p in column `column` from the row's noise.
void TextureFromRow(TexturePixelState& texture, const double* rowNoise, int32_t column, Rgb& p) {
    TextureSample sample;
    // The row's noise is offset by the column. When NoiseTextureSamples cannot give a sample, the
    // texture state's in and out fields carry the pixel through NoiseTextureBlend.
    if (NoiseTextureSamples(texture, rowNoise + column, 1, &sample)) {
        NoiseTextureBlendSample(texture, sample, p);
        return;
    }
    texture.red = p.r;
    texture.green = p.g;
    texture.blue = p.b;
    NoiseTextureBlend(texture, rowNoise[column]);
    p = {texture.outRed, texture.outGreen, texture.outBlue};
}

// The aging texture at (x, y) on pixel p, its noise made for the pixel alone.
void TextureOfPixel(TexturePixelState& texture, int32_t x, int32_t y, Rgb& p) {
    // The pixel goes in and comes back through the shared texture state's position, colour and out
    // fields. The noise is worked out from x and y alone.
    texture.x = x;
    texture.y = y;
    texture.red = p.r;
    texture.green = p.g;
    texture.blue = p.b;
    NoiseTexturePixel(texture);
    p = {texture.outRed, texture.outGreen, texture.outBlue};
}
}  // namespace

// The worker starts from the chain's texture state and the random source's current state. rowGrain
// and rowNoise start null, so the per-pixel paths draw for themselves until the caller points them
// at a row.
EffectWorker EffectWorkerBegin(const EffectChain& e) {
    return {e.texture, RandomState(), nullptr, nullptr};
}

// This hands the worker's final random state back, so the next worker's RandomState continues the
// sequence rather than repeating it.
void EffectWorkerEnd(const EffectWorker& worker) {
    RandomSetState(worker.random);
}

void EffectFinishing(const EffectChain& e, EffectWorker& worker, const PixelSite& s,
                     int32_t vignette, Rgb& p) {
    // Pre-drawn grain is used drawsPerPixel values at a time, and the pointer moves on after each
    // pixel. Pixels must therefore come in column order, as they do with the worker's own random
    // draws.
    if (e.grain.intensity != 0 && worker.rowGrain) {
        ApplyGrainDrawn(e.grain, s.column, s.row, worker.rowGrain, p);
        worker.rowGrain += e.grain.drawsPerPixel;
    } else if (e.grain.intensity != 0) {
        ApplyGrain(e.grain, s.column, s.row, worker.random, p);
    }
    if (e.vignette.on) ApplyVignette(e.vignette, vignette, p);
    // Row noise is indexed by the rectangle's column. The per-pixel path uses the preview position
    // shifted by the aging centre's offset.
    if (e.aging && worker.rowNoise) {
        TextureFromRow(worker.texture, worker.rowNoise, s.column, p);
    } else if (e.aging) {
        TextureOfPixel(worker.texture, s.sx + e.textureOffsetX, s.sy + e.textureOffsetY, p);
    }
}

// Mask, then brush, then fades: each step blends the result of the one before toward the base.
void EffectBlendsAndFades(const EffectChain& e, const PixelWeights& w, const Rgb& base, Rgb& p) {
    const int32_t max = e.fades.depth.max;
    if (e.mask.type != 0) BlendTowardBase(w.mask, base, e.mask.showColour, max, p);
    if (e.brush.on) BlendTowardBase(w.brush, base, e.brush.showColour, max, p);
    if (e.fades.any) ApplyFades(e.fades, base, p);
}

void EffectFrame(const EffectChain& e, const PixelSite& s, Rgb& p) {
    if (e.frame.on) ApplyFrame(e.frame, s.x, s.y, s.column, s.row, p);
}

// Finishing and the frame run only on the last pass. The blends run on every call that has them
// switched on.
void EffectClosePixel(const EffectChain& e, bool last, EffectWorker& worker, const PixelSite& site,
                      const PixelWeights& weights, const Rgb& base, Rgb& p) {
    if (last && e.finishing) EffectFinishing(e, worker, site, weights.vignette, p);
    if (e.blends) EffectBlendsAndFades(e, weights, base, p);
    if (last && e.frame.on) EffectFrame(e, site, p);
}

// The chunk counterpart of EffectWeights, with one weight per pixel. count must not pass
// kLaterPassChunk, the size of the shape buffer.
void EffectWeightsRow(const EffectChain& e, const ChunkSite& s, const ConstRowPlanes& tonal,
                      int32_t count, bool vignetteHere, ChunkWeights& w) {
    auto pixel = [&](int32_t i) { return Rgb{tonal.r[i], tonal.g[i], tonal.b[i]}; };
    for (int32_t i = 0; i < count; ++i)
        w.mask[i] = e.mask.type != 0 ? MaskWeight(e.mask, s.x + i, s.y, pixel(i)) : 255;
    if (vignetteHere && e.vignette.on) {
        uint8_t shape[kLaterPassChunk];
        VignetteShapeRow(e.vignette, s.x, s.y, count, shape);
        for (int32_t i = 0; i < count; ++i) w.vignette[i] = shape[i];
    } else {
        for (int32_t i = 0; i < count; ++i) w.vignette[i] = 255;
    }
    for (int32_t i = 0; i < count; ++i)
        w.brush[i] = e.brush.weighed ? BrushWeight(e.brush, s.x + i, s.y, pixel(i)) : 255;
}

namespace {
// Step `step` on each pixel of the planes in column order, the pixel as an Rgb.
template <typename Step>
void EachPixel(const RowPlanes& p, Step step) {
    // Every pixel is written back, whether or not the step changed it.
    for (int32_t i = 0; i < p.count; ++i) {
        Rgb q = {p.r[i], p.g[i], p.b[i]};
        step(i, q);
        p.r[i] = q.r;
        p.g[i] = q.g;
        p.b[i] = q.b;
    }
}

// The grain of the chunk: the row's draws, or the chunk's own drawn from the worker's random
// state in column order, as the pixels would draw them one by one.
void GrainRow(const EffectChain& e, EffectWorker& worker, const ChunkSite& s,
              const ClosingRowProcs& rows, const RowPlanes& p) {
    // The draws are interleaved per pixel and split into perPixel planes here. With perPixel 2 and
    // n 3, the draws d0 to d5 become {d0,d2,d4} and {d1,d3,d5}. The buffers hold kLaterPassChunk
    // pixels of up to four draws each. Row draws move on by n*perPixel, as the per-pixel path
    // would over n pixels.
    const FilmGrain& grain = e.grain;
    const int32_t perPixel = grain.drawsPerPixel, n = p.count;
    int32_t own[kLaterPassChunk * 4];
    const int32_t* draws = worker.rowGrain;
    if (draws) {
        worker.rowGrain += int64_t(n) * perPixel;
    } else {
        GrainDrawRow(grain, worker.random, n, own);
        draws = own;
    }
    int32_t drawPlanes[4][kLaterPassChunk], fieldPlanes[4][kLaterPassChunk];
    GrainChunk chunk = {};
    for (int32_t k = 0; k < perPixel; ++k) {
        for (int32_t i = 0; i < n; ++i) drawPlanes[k][i] = draws[i * perPixel + k];
        chunk.draws[k] = drawPlanes[k];
    }
    // The field is read only for a grain size above zero. Otherwise chunk.field stays
    // zero-initialised.
    if (grain.size > 0) {
        int32_t* const fields[4] = {fieldPlanes[0], fieldPlanes[1], fieldPlanes[2], fieldPlanes[3]};
        GrainFieldRow(grain, s.column, s.row, n, fields);
        for (int32_t k = 0; k < 4; ++k) chunk.field[k] = fieldPlanes[k];
    }
    rows.grain(grain, chunk, p);
}

// The aging texture of the chunk: from the row's noise, or each pixel's own.
void TextureRow(const EffectChain& e, EffectWorker& worker, const ChunkSite& s,
                const RowPlanes& p) {
    TexturePixelState& texture = worker.texture;
    TextureSample samples[kLaterPassChunk];
    // A whole-chunk blend is tried first. If the samples cannot be made, the row's noise is used
    // pixel by pixel. With no row noise at all, each pixel makes its own.
    if (worker.rowNoise &&
        NoiseTextureSamples(texture, worker.rowNoise + s.column, p.count, samples)) {
        NoiseTextureBlendRow(texture, samples, p);
    } else if (worker.rowNoise) {
        EachPixel(p, [&](int32_t i, Rgb& q) {
            TextureFromRow(texture, worker.rowNoise, s.column + i, q);
        });
    } else {
        EachPixel(p, [&](int32_t i, Rgb& q) {
            TextureOfPixel(texture, s.sx[i] + e.textureOffsetX, s.sy + e.textureOffsetY, q);
        });
    }
}
// The frame of the chunk: the shaped frame's field read a row at a time, the plain frame's
// bands pixel by pixel.
void FrameRow(const Frame& frame, const ChunkSite& s, const ClosingRowProcs& rows,
              const RowPlanes& p) {
    // Without a shaped field, the frame falls back to ApplyFrame on each pixel.
    if (!frame.field.Valid()) {
        EachPixel(
            p, [&](int32_t i, Rgb& q) { ApplyFrame(frame, s.x + i, s.y, s.column + i, s.row, q); });
        return;
    }
    int32_t outer[kLaterPassChunk], inner[kLaterPassChunk];
    FrameFieldRow(frame, s.column, s.row, 0, p.count, outer);
    // Layer 0 of the field is read into outer for every shaped frame. Layer 1 is read into inner
    // only when the frame is not border-only.
    if (!frame.borderOnly) FrameFieldRow(frame, s.column, s.row, 1, p.count, inner);
    rows.frameField(frame, outer, inner, p);
}

// The diffusion's blur: three channels, or one of a grey result standing for all three.
bool DiffusionBlurUsable(const ArrayView& blur) {
    // A blur with two channels is refused, as is one that is not valid.
    return blur.Valid() && (blur.channels >= 3 || blur.channels == 1);
}
}  // namespace

// The chunk counterpart of EffectClosePixel, in the same order: grain, vignette, texture, mask,
// brush, fades and frame. This keeps row results in step with pixel results.
void EffectCloseRow(const EffectChain& e, bool last, EffectWorker& worker, const ChunkSite& s,
                    const ChunkWeights& w, const ConstRowPlanes& base, const ClosingRowProcs& rows,
                    const RowPlanes& p) {
    if (last && e.finishing) {
        if (e.grain.intensity != 0) GrainRow(e, worker, s, rows, p);
        if (e.vignette.on) rows.vignette(e.vignette, w.vignette, p);
        if (e.aging) TextureRow(e, worker, s, p);
    }
    if (e.blends) {
        const int32_t max = e.fades.depth.max;
        if (e.mask.type != 0) rows.blendTowardBase(w.mask, base, e.mask.showColour, max, p);
        if (e.brush.on) rows.blendTowardBase(w.brush, base, e.brush.showColour, max, p);
        if (e.fades.any)
            EachPixel(p, [&](int32_t i, Rgb& q) {
                ApplyFades(e.fades, {base.r[i], base.g[i], base.b[i]}, q);
            });
    }
    if (last && e.frame.on) FrameRow(e.frame, s, rows, p);
}

// The same blur view serves pass two's paper step, which reads its first channel, and pass three's
// diffusion.
PassViews EffectPassViews() {
    return {ArrayViewOf(ARRAY_WORK_BLUR), ArrayViewOf(ARRAY_LOCAL_CONTRAST),
            ArrayViewOf(ARRAY_GLOW_MASK)};
}

void EffectPassTwo(const EffectChain& e, const PassViews& views, const PixelSite& s, Rgb& p) {
    const PaperContrast& step = e.paperContrast;
    // Each step runs only when its amount is nonzero and its array exists, reading at the clamped
    // column and row.
    if (step.paper != 0 && views.blur.Valid())
        ApplyPaper(step, views.blur.AtClamped(s.column, s.row, 0), p);
    if (step.contrast != 0 && views.contrast.Valid())
        ApplyDynamicContrast(step, views.contrast.AtClamped(s.column, s.row, 0), p);
}

void EffectPassThree(const EffectChain& e, const PassViews& views, const PixelSite& s, Rgb& p) {
    const DiffusionGlow& step = e.diffusionGlow;
    if (step.diffusion != 0 && DiffusionBlurUsable(views.blur)) {
        // A grey blur's channel 0 stands for green and blue as well.
        const bool grey = views.blur.channels == 1;
        const Rgb blurred = {views.blur.AtClamped(s.column, s.row, 0),
                             views.blur.AtClamped(s.column, s.row, grey ? 0 : 1),
                             views.blur.AtClamped(s.column, s.row, grey ? 0 : 2)};
        ApplyDiffusion(step, s.x, s.y, blurred, p);
    }
    if (step.glow != 0 && views.glow.Valid())
        ApplyGlow(step, views.glow.AtClamped(s.column, s.row, 0), p);
}

void EffectPassTwoRow(const EffectChain& e, const PassViews& views, const LaterPassRowProcs& rows,
                      int32_t column, int32_t row, const RowPlanes& p) {
    const PaperContrast& step = e.paperContrast;
    int32_t read[kLaterPassChunk];
    // The single read buffer holds p.count values, so p.count must not pass kLaterPassChunk. Paper
    // uses the buffer first, then contrast refills it.
    if (step.paper != 0 && views.blur.Valid()) {
        views.blur.RowClamped(column, row, 0, p.count, read);
        rows.paper(step, read, p);
    }
    if (step.contrast != 0 && views.contrast.Valid()) {
        views.contrast.RowClamped(column, row, 0, p.count, read);
        rows.dynamicContrast(step, read, p);
    }
}

void EffectPassThreeRow(const EffectChain& e, const PassViews& views, const LaterPassRowProcs& rows,
                        int32_t x, int32_t y, int32_t column, int32_t row, const RowPlanes& p) {
    const DiffusionGlow& step = e.diffusionGlow;
    int32_t read[3][kLaterPassChunk];
    if (step.diffusion != 0 && DiffusionBlurUsable(views.blur)) {
        // A grey blur's one channel is read for all three.
        const bool grey = views.blur.channels == 1;
        for (int32_t c = 0; c < (grey ? 1 : 3); ++c)
            views.blur.RowClamped(column, row, c, p.count, read[c]);
        const int32_t g = grey ? 0 : 1, b = grey ? 0 : 2;
        int32_t positions[kLaterPassChunk];
        // Gradient positions are worked out only when the diffusion has a mask; otherwise the row
        // step gets null.
        const bool masked = step.mask.kind != GRADIENT_NONE;
        if (masked)
            for (int32_t i = 0; i < p.count; ++i)
                positions[i] = GradientPosition(step.mask, x + i, y);
        rows.diffusion(step, {read[0], read[g], read[b]}, masked ? positions : nullptr, p);
    }
    if (step.glow != 0 && views.glow.Valid()) {
        // The glow refills read[0], since the diffusion is already done with it.
        views.glow.RowClamped(column, row, 0, p.count, read[0]);
        rows.glow(step, read[0], p);
    }
}
