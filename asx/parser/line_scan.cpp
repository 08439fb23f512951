#include "asx/parser/line_scan.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "asx/parser/line_reader.h"

bool AsxScanC::skipSpace()
{
    while (p_ < end_ && AsxLineReaderC::isSpace(*p_))
        ++p_;
    return p_ < end_;
}

AsxScanC& AsxScanC::skipToken()
{
    if (failed_ || !skipSpace()) {
        failed_ = true;
        return *this;
    }
    while (p_ < end_ && !AsxLineReaderC::isSpace(*p_))
        ++p_;
    return *this;
}

bool AsxScanC::parseInt(int32_t& value)
{
    if (!skipSpace())
        return false;
    const char* p = p_;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (p >= end_ || *p < '0' || *p > '9')
        return false;
    int64_t magnitude = 0;
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    while (p < end_ && *p >= '0' && *p <= '9') {
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (*p - '0');
        ++p;
    }
    if (magnitude > limit)
        magnitude = limit;
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        signedValue = std::numeric_limits<int32_t>::max();
    value = static_cast<int32_t>(signedValue);
    p_ = p;
    return true;
}

namespace {

constexpr uint32_t EXACT_MANTISSA = 1u << 24;
// m / 10^k for m <= 2^24 lies at least 2^-25 / 10^k (relative) away from
// any point halfway between two floats, and m * 10^-k in double precision
// is within 2^-52 of it: up to k = 8 the product rounds to the float the
// division would give, and a multiplication takes a fraction of a
// division's time.
constexpr double INVERSE_POWERS_OF_TEN[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
constexpr float NINTH_POWER_OF_TEN = 1e9f; // exact in single precision

// The common "123.4567" without an exponent, when the digits fit a float
// exactly: then the value rounds exactly as the full conversion would
// round it. Anything else is left to the full conversion (false).
bool plainDecimal(const char* p, const char* end, float& value, const char*& next)
{
    // Up to nine digits the mantissa cannot overflow; longer numbers (with
    // leading zeros, say) are left to the full conversion, and a mantissa
    // that wrapped is never used.
    constexpr int MOST_DIGITS = 9;
    auto digit = [end](const char* at) { return at < end && static_cast<unsigned char>(*at - '0') <= 9; };
    uint32_t mantissa = 0;
    const char* start = p;
    for (; digit(p); ++p)
        mantissa = mantissa * 10 + static_cast<uint32_t>(*p - '0');
    int digits = static_cast<int>(p - start);
    int fraction = 0;
    if (p < end && *p == '.') {
        const char* first = ++p;
        for (; digit(p); ++p)
            mantissa = mantissa * 10 + static_cast<uint32_t>(*p - '0');
        fraction = static_cast<int>(p - first);
        digits += fraction;
    }
    if (digits == 0 || digits > MOST_DIGITS || mantissa > EXACT_MANTISSA)
        return false;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == 'p' || *p == 'P' || *p == 'n' ||
                    *p == 'N' || *p == 'i' || *p == 'I'))
        return false;
    value = fraction < 9 ? static_cast<float>(mantissa * INVERSE_POWERS_OF_TEN[fraction])
                         : static_cast<float>(mantissa) / NINTH_POWER_OF_TEN;
    next = p;
    return true;
}

} // namespace

bool AsxScanC::parseFloat(float& value)
{
    if (!skipSpace())
        return false;
    const char* p = p_;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (p >= end_ || *p == '+' || *p == '-')
        return false;
    float parsed = 0.0f;
    const char* next = nullptr;
    if (plainDecimal(p, end_, parsed, next)) {
        value = negative ? -parsed : parsed;
        p_ = next;
        return true;
    }
    std::from_chars_result result;
    if (end_ - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        result = std::from_chars(p + 2, end_, parsed, std::chars_format::hex);
        if (result.ec == std::errc::invalid_argument) {
            // "0x" without hex digits reads as the number 0.
            parsed = 0.0f;
            result = {p + 1, std::errc{}};
        }
    } else {
        result = std::from_chars(p, end_, parsed);
    }
    if (result.ec == std::errc::invalid_argument)
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond float's range: as strtof answers (infinity or zero).
        char buffer[128];
        const size_t length = std::min<size_t>(static_cast<size_t>(result.ptr - p), sizeof buffer - 1);
        std::memcpy(buffer, p, length);
        buffer[length] = '\0';
        parsed = std::strtof(buffer, nullptr);
    }
    value = negative ? -parsed : parsed;
    p_ = result.ptr;
    return true;
}

AsxScanC& AsxScanC::skipInt()
{
    int32_t ignored;
    if (failed_ || !parseInt(ignored))
        failed_ = true;
    return *this;
}

AsxScanC& AsxScanC::read(int32_t& value)
{
    if (failed_ || !parseInt(value))
        failed_ = true;
    else
        ++count_;
    return *this;
}

AsxScanC& AsxScanC::read(float& value)
{
    if (failed_ || !parseFloat(value))
        failed_ = true;
    else
        ++count_;
    return *this;
}

AsxScanC& AsxScanC::read(float* values, int count)
{
    for (int i = 0; i < count && !failed_; ++i)
        read(values[i]);
    return *this;
}

int32_t asxAtoi(std::string_view token)
{
    int32_t value = 0;
    AsxScanC(token).read(value);
    return value;
}

float asxAtof(std::string_view token)
{
    float value = 0.0f;
    AsxScanC(token).read(value);
    return value;
}
