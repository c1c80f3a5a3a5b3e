#pragma once
// Numeric field types of records. Each holds its value in little-endian bytes with alignment one,
// so a record struct made of field types has no padding: its size and every field's offset are
// exactly those of the table's layout, and records can be copied, cleared and compared as bytes.

#include <cstdint>
#include <cstring>

#include "runtime/base/decimal.h"

namespace rv {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "record layouts are little-endian");

template <class T>
class NumberField {
public:
    using value_type = T;

    constexpr NumberField() = default;
    NumberField(T v) { set(v); }
    NumberField& operator=(T v) {
        set(v);
        return *this;
    }
    // A decimal stored into an integer field keeps its integer part (toward zero).
    NumberField& operator=(const Dec& v)
        requires std::is_integral_v<T>
    {
        set(static_cast<T>(v.toInt()));
        return *this;
    }
    NumberField& operator=(const Dec& v)
        requires std::is_floating_point_v<T>
    {
        set(static_cast<T>(v.toDouble()));
        return *this;
    }

    T get() const {
        T v;
        std::memcpy(&v, b_, sizeof v);
        return v;
    }
    operator T() const { return get(); }

    NumberField& operator+=(T v) { return *this = static_cast<T>(get() + v); }
    NumberField& operator-=(T v) { return *this = static_cast<T>(get() - v); }
    NumberField& operator*=(T v) { return *this = static_cast<T>(get() * v); }
    NumberField& operator++() { return *this += 1; }
    NumberField& operator--() { return *this -= 1; }
    T operator++(int) {
        T old = get();
        *this += 1;
        return old;
    }
    T operator--(int) {
        T old = get();
        *this -= 1;
        return old;
    }

private:
    void set(T v) { std::memcpy(b_, &v, sizeof v); }
    unsigned char b_[sizeof(T)] = {};
};

using Byte = NumberField<uint8_t>;
using Short = NumberField<int16_t>;
using UShort = NumberField<uint16_t>;
using Long = NumberField<int32_t>;
using ULong = NumberField<uint32_t>;
using Real = NumberField<double>;

static_assert(sizeof(Long) == 4 && alignof(Long) == 1);
static_assert(sizeof(Real) == 8 && alignof(Real) == 1);

}  // namespace rv
