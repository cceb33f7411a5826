// The adapter names that dosrun, dosterm and the day programs take.
#include <gtest/gtest.h>

#include "adapter_names.h"

namespace {

using sim::Adapter;

TEST(AdapterNames, EachNameItsAdapter) {
    const struct {
        const char* name;
        Adapter adapter;
    } cases[] = {
        {"vga", Adapter::Vga}, {"vga-mono", Adapter::VgaMono}, {"vgamono", Adapter::VgaMono},
        {"cga", Adapter::Cga}, {"mda", Adapter::Mda},
    };
    for (const auto& c : cases) EXPECT_EQ(sim::adapterNamed(c.name), c.adapter) << c.name;
}

TEST(AdapterNames, AnAdaptersNameGivesItBack) {
    for (Adapter a : {Adapter::Vga, Adapter::VgaMono, Adapter::Cga, Adapter::Mda})
        EXPECT_EQ(sim::adapterNamed(sim::adapterName(a)), a) << sim::adapterName(a);
    EXPECT_STREQ(sim::adapterName(Adapter::VgaMono), "vga-mono");
}

TEST(AdapterNames, OtherNamesAreRefused) {
    for (const char* name : {"", "VGA", "ega", "vga_mono", "vga-", " vga", "mono"})
        EXPECT_FALSE(sim::adapterNamed(name)) << "'" << name << "'";
    EXPECT_EQ(sim::unknownAdapter("ega"), "unknown adapter 'ega': the adapters are vga, vga-mono, cga and mda");
}

}  // namespace
