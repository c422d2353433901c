#pragma once
// The content names of an enumeration, declared beside it with GR_ENUM:
//   GR_ENUM(GateType, {{GateType::MUL, "MUL"}, {GateType::DIV, "DIV"}})
// Fields of such a type read and write those names (platform/content/FieldCodec.h).
// Light on purpose: an enum's header can carry its names without the codec.
#include <span>

namespace gr {

// One name of an enumeration value.
template <class E>
struct EnumEntry {
    E value;
    const char* name;
};

}  // namespace gr

// Declares the content names of an enumeration, at namespace scope next to it.
#define GR_ENUM(E, ...)                                                       \
    [[maybe_unused]] inline std::span<const ::gr::EnumEntry<E>> GrEnumEntries(E*) { \
        static const ::gr::EnumEntry<E> kEntries[] = __VA_ARGS__;             \
        return kEntries;                                                      \
    }
