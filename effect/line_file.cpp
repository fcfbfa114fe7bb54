// Reading and writing one-item-per-line text.

#include "effect/line_file.h"

#include <algorithm>
#include <limits>

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
}  // namespace

// Trims spaces and tabs at both ends, takes one optional sign, then needs at least one digit and
// nothing else. On false, value is left as it was: " -7 " gives -7, while "", "+" and "1 2" give
// false.
bool ParseLineNumber(std::string_view line, int32_t& value) {
    size_t i = 0, end = line.size();
    while (i < end && IsBlank(line[i])) ++i;
    while (end > i && IsBlank(line[end - 1])) --end;
    bool negative = false;
    if (i < end && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    if (i == end) return false;
    int64_t magnitude = 0;
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < end; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        // Capping at one past the int32 maximum keeps the running product far from int64 overflow
        // however many digits come. It still lets "-2147483648" reach the minimum, while
        // "99999999999" caps and then clamps to 2147483647.
        magnitude = std::min<int64_t>(magnitude * 10 + (line[i] - '0'), kLimit);
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    value = int32_t(std::clamp<int64_t>(signedValue, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
    return true;
}

LineReader::LineReader(std::string_view text) : text_(text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) position_ = kByteOrderMark.size();
}

bool LineReader::RestIsBlank() const {
    for (size_t i = position_; i < text_.size(); ++i)
        if (!IsBlank(text_[i]) && text_[i] != '\r' && text_[i] != '\n') return false;
    return true;
}

bool LineReader::NextLine(std::string_view& line) {
    if (AtEnd()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(position_, end - position_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Stepping past the line feed means a text that ends in a line feed yields no empty last line:
    // "5\n" reads as one line, and AtEnd holds after it.
    position_ = end + 1;
    ++lineNumber_;
    return true;
}

bool LineReader::NextNumber(int32_t& value) {
    std::string_view line;
    return NextLine(line) && ParseLineNumber(line, value);
}

void LineWriter::Number(int32_t value) {
    bytes_ += std::to_string(value);
    bytes_ += '\n';
}

void LineWriter::Text(std::string_view text) {
    bytes_.append(text.data(), text.size());
    bytes_ += '\n';
}
