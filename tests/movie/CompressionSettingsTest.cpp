/*
 * Checks that compression settings survive a trip through a dictionary, that reading replaces
 * values out of range, and that among the codecs listed only H264 and HEVC refuse a frame whose
 * width or height is odd.
 */
#include "movie/CompressionSettings.h"

#include <gtest/gtest.h>

using namespace vy;
using Codec = CompressionSettings::Codec;

TEST(CompressionSettings, RoundTripsThroughADictionaryAndClampsWhatItReads)
{
    for (Codec codec : CompressionSettings::AllCodecs()) {
        CompressionSettings s;
        s.mCodec = codec;
        s.mQuality = 33;
        s.mKeyFrameInterval = 48;
        EXPECT_EQ(CompressionSettings::FromDictionary(s.ToDictionary()), s) << int(codec);
    }
    // Every value stored here is out of range; the reads below expect an unknown codec name to
    // fall back to H264 and each number to be clamped to the nearest allowed value.
    auto hostile = std::make_shared<Dictionary>();
    hostile->SetValue("Codec", QStringLiteral("nonsense"));
    hostile->SetValue("Quality", 900);
    hostile->SetValue("KeyFrameInterval", -3);
    const CompressionSettings read = CompressionSettings::FromDictionary(hostile);
    EXPECT_EQ(read.mCodec, Codec::H264);
    EXPECT_EQ(read.mQuality, 100);
    EXPECT_EQ(read.mKeyFrameInterval, 1);
    EXPECT_EQ(CompressionSettings::FromDictionary(nullptr), CompressionSettings());
}

TEST(CompressionSettings, OnlyFourTwoZeroCodecsNeedEvenSizes)
{
    QString why;
    // The optional last argument receives the reason, which names the refused size as width x
    // height.
    EXPECT_FALSE(CompressionSettings::CodecCanEncodeSize(Codec::H264, 721, 480, &why));
    EXPECT_TRUE(why.contains("721 x 480"));
    EXPECT_FALSE(CompressionSettings::CodecCanEncodeSize(Codec::HEVC, 720, 481));
    for (Codec codec : { Codec::ProRes422, Codec::MotionJPEG, Codec::PNG, Codec::Animation, Codec::None })
        EXPECT_TRUE(CompressionSettings::CodecCanEncodeSize(codec, 721, 481)) << int(codec);
    EXPECT_TRUE(CompressionSettings::CodecCanEncodeSize(Codec::H264, 720, 480));
}
