// The names that dosrun, dosterm and the day programs take for the display
// adapters: vga, vga-mono, cga, mda, and vgamono as dosrun first spelled it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "machine.h"

namespace sim {

// The adapter a name stands for, or nothing for a name that is none.
std::optional<Adapter> adapterNamed(std::string_view name);
// The name an adapter goes by.
const char* adapterName(Adapter adapter);
// What to say about a name that is none: it, and the names there are.
std::string unknownAdapter(std::string_view name);

}  // namespace sim
