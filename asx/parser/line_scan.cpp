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
