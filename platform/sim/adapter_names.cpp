#include "adapter_names.h"

namespace sim {

namespace {

struct Named {
    const char* name;
    Adapter adapter;
};
// The first name of each adapter is the one it goes by.
constexpr Named kNames[] = {
    {"vga", Adapter::Vga}, {"vga-mono", Adapter::VgaMono}, {"vgamono", Adapter::VgaMono},
    {"cga", Adapter::Cga}, {"mda", Adapter::Mda},
};

}  // namespace

std::optional<Adapter> adapterNamed(std::string_view name) {
    for (const Named& n : kNames)
        if (name == n.name) return n.adapter;
    return std::nullopt;
}

const char* adapterName(Adapter adapter) {
    for (const Named& n : kNames)
        if (n.adapter == adapter) return n.name;
    return "?";
}

std::string unknownAdapter(std::string_view name) {
    return "unknown adapter '" + std::string(name) + "': the adapters are vga, vga-mono, cga and mda";
}

}  // namespace sim
