#pragma once

#include <cstdint>
#include <string_view>

// Reads values from a line as the C library's scanf conversions do, for the
// few conversions the scene text uses: "%*s" (skip a token), "%d", "%*d" and
// "%f", each after any white space. The first conversion that fails ends the
// scan, and every later one fails too, so the count of values read is that
// of the line's leading values, as scanf's answer would be.
class AsxScanC {
public:
    explicit AsxScanC(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // "%*s".
    AsxScanC& skipToken();
    // "%*d".
    AsxScanC& skipInt();
    // "%d"; a value beyond the 32-bit range saturates.
    AsxScanC& read(int32_t& value);
    // "%f".
    AsxScanC& read(float& value);
    // Several "%f" in a row.
    AsxScanC& read(float* values, int count);

    // Values stored so far.
    int count() const { return count_; }
    bool failed() const { return failed_; }

private:
    bool skipSpace();
    bool parseInt(int32_t& value);
    bool parseFloat(float& value);

    const char* p_;
    const char* end_;
    int count_ = 0;
    bool failed_ = false;
};

// Leading integer of a token as atoi reads it (0 when there is none).
int32_t asxAtoi(std::string_view token);
// Leading number of a token as atof reads it (0 when there is none).
float asxAtof(std::string_view token);
