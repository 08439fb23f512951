#include "platform/mp3_decoder.h"
#include "platform/sound_errors.h"

#include "audio_test_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int MP3_DECODER_RATE = 44100;

std::vector<std::int16_t> decodeAll(Mp3DecoderC& decoder, int chunkFrames = 1000)
{
    std::vector<std::int16_t> pcm;
    std::vector<std::int16_t> chunk(2 * chunkFrames);
    int n = 0;
    while ((n = decoder.read(chunk.data(), chunkFrames)) > 0)
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + 2 * n);
    return pcm;
}

// Sign changes per second of one channel over whole seconds: twice the
// frequency of a pure tone.
int signChanges(const std::vector<std::int16_t>& pcm, int channel, std::size_t firstFrame, std::size_t frames)
{
    int changes = 0;
    for (std::size_t i = firstFrame + 1; i < firstFrame + frames; ++i)
        changes += (pcm[2 * (i - 1) + channel] < 0) != (pcm[2 * i + channel] < 0);
    return changes;
}

TEST(Mp3Decoder, DecodesTheWholeStreamGaplessWithEachChannelInPlace)
{
    const auto mp3 = loadAudioTestFile("tone.mp3");
    Mp3DecoderC decoder;
    ASSERT_EQ(decoder.open(mp3.data(), mp3.size(), MP3_DECODER_RATE), SOUND_ERR_NONE);
    EXPECT_EQ(decoder.lengthFrames(), 88200);

    // An odd chunk size crosses MP3 frame boundaries everywhere.
    const auto pcm = decodeAll(decoder, 999);
    EXPECT_TRUE(decoder.ended());
    ASSERT_EQ(pcm.size(), 2u * 88200);
    // 440 Hz on the left, 660 Hz on the right, over the middle second.
    EXPECT_NEAR(signChanges(pcm, 0, 22050, MP3_DECODER_RATE), 880, 4);
    EXPECT_NEAR(signChanges(pcm, 1, 22050, MP3_DECODER_RATE), 1320, 4);
}

TEST(Mp3Decoder, SeekingLandsOnTheSameSamples)
{
    const auto mp3 = loadAudioTestFile("tone.mp3");
    Mp3DecoderC decoder;
    ASSERT_EQ(decoder.open(mp3.data(), mp3.size(), MP3_DECODER_RATE), SOUND_ERR_NONE);
    const auto whole = decodeAll(decoder);
    ASSERT_EQ(whole.size(), 2u * 88200);

    // Start, inside the first MP3 frame, on a frame boundary, mid-stream.
    for (const std::int64_t frame : {0, 1, 1152, 30001, 88000}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(decoder.seek(frame));
        std::vector<std::int16_t> part(2 * 200);
        ASSERT_EQ(decoder.read(part.data(), 200), 200);
        // The synthesis filter restarts from a slightly different state
        // after a seek: a least significant bit may differ.
        for (std::size_t i = 0; i < part.size(); ++i)
            ASSERT_LE(std::abs(part[i] - whole[2 * frame + i]), 2) << "sample " << i;
    }

    ASSERT_TRUE(decoder.seek(88200));
    std::vector<std::int16_t> past(2 * 10);
    EXPECT_EQ(decoder.read(past.data(), 10), 0);
    EXPECT_TRUE(decoder.ended());
}

TEST(Mp3Decoder, ConvertsOtherRatesAndMonoToTheOutputFormat)
{
    const auto mp3 = loadAudioTestFile("mono48.mp3");
    Mp3DecoderC decoder;
    ASSERT_EQ(decoder.open(mp3.data(), mp3.size(), MP3_DECODER_RATE), SOUND_ERR_NONE);
    const auto pcm = decodeAll(decoder);
    // One second at 48 kHz is one second at 44.1 kHz, give or take rounding.
    EXPECT_NEAR(static_cast<double>(pcm.size() / 2), MP3_DECODER_RATE, 2);
    for (std::size_t i = 0; i < pcm.size(); i += 2)
        ASSERT_EQ(pcm[i], pcm[i + 1]) << "frame " << i / 2;
    EXPECT_NEAR(signChanges(pcm, 0, 0, 40000), 1046 * 40000 / MP3_DECODER_RATE, 4);
}

TEST(Mp3Decoder, RefusesBytesThatAreNoMp3)
{
    const auto mp3 = loadAudioTestFile("tone.mp3");
    std::vector<unsigned char> text(4096);
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<unsigned char>("not an mp3 "[i % 11]);
    std::vector<unsigned char> noise(65536);
    std::srand(1);
    for (auto& byte : noise)
        byte = static_cast<unsigned char>(std::rand());
    const std::vector<unsigned char> zeros(4096, 0);
    // Only the tag frame at the start of an MP3, no audio frame.
    const std::vector<unsigned char> tagOnly(mp3.begin(), mp3.begin() + 100);

    struct Case {
        const char* name;
        const std::vector<unsigned char>* bytes;
    };
    const std::vector<unsigned char> empty;
    for (const Case& c : {Case{"text", &text}, Case{"noise", &noise}, Case{"zeros", &zeros},
                          Case{"tag only", &tagOnly}, Case{"empty", &empty}}) {
        SCOPED_TRACE(c.name);
        Mp3DecoderC decoder;
        EXPECT_EQ(decoder.open(c.bytes->data(), c.bytes->size(), MP3_DECODER_RATE), SOUND_ERR_FILE_FORMAT);
        std::int16_t frame[2];
        EXPECT_EQ(decoder.read(frame, 1), 0);
    }

    Mp3DecoderC decoder;
    EXPECT_EQ(decoder.open(nullptr, 100, MP3_DECODER_RATE), SOUND_ERR_INVALID_PARAM);
}

TEST(Mp3Decoder, ACutOffStreamPlaysWhatItHas)
{
    const auto mp3 = loadAudioTestFile("tone.mp3");
    const std::vector<unsigned char> half(mp3.begin(), mp3.begin() + mp3.size() / 2);
    Mp3DecoderC decoder;
    ASSERT_EQ(decoder.open(half.data(), half.size(), MP3_DECODER_RATE), SOUND_ERR_NONE);
    const auto pcm = decodeAll(decoder);
    EXPECT_EQ(static_cast<std::int64_t>(pcm.size() / 2), decoder.lengthFrames());
    EXPECT_GT(pcm.size() / 2, 40000u);
    EXPECT_LT(pcm.size() / 2, 48000u);
}

} // namespace
