// The test host's records seen through the plug-in's own types, for tests that hand them to
// the plug-in's functions. Each side defines the layout separately (the host from what hosts
// read, the plug-in from its headers); what the two must share is the size, checked here.
#pragma once

template <typename PluginRecord, typename HostRecord>
PluginRecord* PluginView(HostRecord* record) {
    static_assert(sizeof(PluginRecord) == sizeof(HostRecord),
                  "the test host and the plug-in disagree on the record's size");
    return reinterpret_cast<PluginRecord*>(record);
}
