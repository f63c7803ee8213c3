/*
 * Writes frames into a QuickTime (mov) movie through FFmpeg. The constructor only records the
 * size, rate and sanitised settings, and picks the encoder, pixel format and colour tags. Open
 * builds the container, encoders, video track, file, header, frame buffer pool and one colour
 * converter per worker, then starts a FramePipeline. For intra-only codecs each worker converts
 * and compresses a whole frame with its own encoder and the sink writes the packet. For the
 * others, workers only convert colours and the sink feeds the single encoder. Finish drains the
 * pipeline, flushes, writes the trailer and closes; any failure abandons the writer and removes
 * the file.
 */
#include "movie/MovWriter.h"

#include "movie/FramePipeline.h"
#include "platform/FileIdentity.h"
#include "platform/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#ifdef VY_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace vy {

namespace {

using Codec = CompressionSettings::Codec;

// What Open and the frame path need for one codec: the encoder to look up and the layout that
// converted frames take.
struct EncoderChoice
{
    // FFmpeg encoder name, looked up by name in Open and in EncoderAvailable.
    const char* encoder;
    // The layout the Converter writes and the pool buffers are sized for.
    AVPixelFormat pixelFormat;
    // Every frame is compressed on its own, so frames can be compressed in parallel.
    bool intraOnly;
};

// Codec::None, and any value the switch does not return for, falls through to uncompressed RGB24,
// which is intra-only. qtrle is marked not intra-only, so it goes through the single encoder in
// the sink.
EncoderChoice ChooseEncoder(Codec codec)
{
    switch (codec) {
    case Codec::H264:
        return { "libx264", AV_PIX_FMT_YUV420P, false };
    case Codec::HEVC:
        return { "libx265", AV_PIX_FMT_YUV420P, false };
    case Codec::ProRes422:
        return { "prores_ks", AV_PIX_FMT_YUV422P10LE, true };
    case Codec::MotionJPEG:
        return { "mjpeg", AV_PIX_FMT_YUVJ420P, true };
    case Codec::PNG:
        return { "png", AV_PIX_FMT_RGB24, true };
    case Codec::Animation:
        return { "qtrle", AV_PIX_FMT_RGB24, false };
    case Codec::None:
        break;
    }
    return { "rawvideo", AV_PIX_FMT_RGB24, true };
}

// AVERROR(n) is -n for errno values, so an error between -1 and -4095 is taken as errno n and
// worded by SystemErrorText; FFmpeg's own codes go to av_strerror.
QString AvErrorText(int error)
{
    // System errors (a full disk, a folder gone) in the words the program uses everywhere.
    if (error < 0 && error > -4096)
        return SystemErrorText(-error);
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

// Tags that say how the pixels were made, so players show the colours we drew.
struct ColourTags
{
    AVColorPrimaries primaries;
    AVColorTransferCharacteristic transfer;
    AVColorSpace space;
    AVColorRange range;
};

// Size decides the primaries and YCbCr matrix: 1280x720 is HD and gets BT.709, 720x576 gets
// BT.470BG and 720x480 gets SMPTE 170M. RGB codecs get the RGB matrix at full range; the other YUV
// codecs get limited range. The transfer is BT.709 in every case.
ColourTags TagsFor(Codec codec, int width, int height)
{
    // Above 576 lines or wider than 1024 counts as HD, so 1024x576 is still SD and 1025x576 is HD.
    const bool hd = height > 576 || width > 1024;
    const AVColorPrimaries primaries = hd ? AVCOL_PRI_BT709 : (height == 576 ? AVCOL_PRI_BT470BG : AVCOL_PRI_SMPTE170M);
    const AVColorTransferCharacteristic transfer = AVCOL_TRC_BT709;
    switch (codec) {
    case Codec::PNG:
    case Codec::Animation:
    case Codec::None:
        return { primaries, transfer, AVCOL_SPC_RGB, AVCOL_RANGE_JPEG };
    case Codec::MotionJPEG:
        // JPEG pictures are full-range BT.601 by definition (JFIF), whatever the size.
        return { primaries, transfer, AVCOL_SPC_BT470BG, AVCOL_RANGE_JPEG };
    default:
        break;
    }
    if (hd)
        return { primaries, transfer, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG };
    // SD YUV: 576 lines take the BT.470BG matrix, every other SD height the SMPTE 170M one.
    return { primaries, transfer, height == 576 ? AVCOL_SPC_BT470BG : AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG };
}

// BGRA (QImage's RGB32 in memory) to the encoder's pixel format.
class Converter
{
public:
    // No swscale context is made here; Convert makes it on first use.
    Converter(AVPixelFormat format, const ColourTags& tags, int width, int height)
        : mFormat(format)
        , mTags(tags)
        , mWidth(width)
        , mHeight(height)
    { }
    // sws_freeContext accepts null, so a converter that never ran swscale frees nothing.
    ~Converter() { sws_freeContext(mSws); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The image must be width x height, 4 bytes a pixel in B, G, R, X order; BGR0 ignores the
    // fourth byte. True only when every row of the target frame was written.
    bool Convert(const QImage& source, AVFrame* frame)
    {
        const uint8_t* src = source.constBits();
        const int srcStride = int(source.bytesPerLine());
#ifdef VY_HAVE_LIBYUV
        // libyuv converts about ten times faster than swscale, but knows only BT.601.
        if (mFormat == AV_PIX_FMT_YUV420P && mTags.space != AVCOL_SPC_BT709)
            return libyuv::ARGBToI420(src, srcStride, frame->data[0], frame->linesize[0], frame->data[1],
                       frame->linesize[1], frame->data[2], frame->linesize[2], mWidth, mHeight)
                == 0;
        // J420 is libyuv's full-range BT.601, matching the JPEG tags and the YUVJ420P format.
        if (mFormat == AV_PIX_FMT_YUVJ420P)
            return libyuv::ARGBToJ420(src, srcStride, frame->data[0], frame->linesize[0], frame->data[1],
                       frame->linesize[1], frame->data[2], frame->linesize[2], mWidth, mHeight)
                == 0;
        if (mFormat == AV_PIX_FMT_RGB24) // libyuv's "RAW" is R, G, B in memory
            return libyuv::ARGBToRAW(src, srcStride, frame->data[0], frame->linesize[0], mWidth, mHeight) == 0;
#endif
        // Reached for every format and colour space the libyuv paths above do not take, such as HD
        // 4:2:0 and ProRes 4:2:2 at 10 bits. Each worker owns its converter, so the context is
        // never shared between threads.
        if (!mSws) {
            // Full chroma input is faster than plain bilinear here; never
            // accurate_rnd or bitexact, which cost much and show nothing.
            mSws = sws_getContext(mWidth, mHeight, AV_PIX_FMT_BGR0, mWidth, mHeight, mFormat,
                SWS_BILINEAR | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
            if (!mSws)
                return false;
            // The source table is the same as the target's, and the source range is 1 because RGB
            // input is always full range; contrast and saturation 1 << 16 are 1.0 in 16.16 fixed
            // point, brightness 0.
            const int space = mTags.space == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
            const int fullRange = mTags.range == AVCOL_RANGE_JPEG ? 1 : 0;
            sws_setColorspaceDetails(
                mSws, sws_getCoefficients(space), 1, sws_getCoefficients(space), fullRange, 0, 1 << 16, 1 << 16);
        }
        const uint8_t* srcPlanes[1] = { src };
        const int srcStrides[1] = { srcStride };
        // sws_scale returns the number of output rows it wrote, so anything short of mHeight is a
        // failure.
        return sws_scale(mSws, srcPlanes, srcStrides, 0, mHeight, frame->data, frame->linesize) == mHeight;
    }

private:
    AVPixelFormat mFormat;
    ColourTags mTags;
    int mWidth;
    int mHeight;
    SwsContext* mSws = nullptr;
};

// Carries one converted frame from a worker to the sink for inter-frame codecs; the frame is freed
// when the result is destroyed.
struct FrameResult : FramePipeline::Result
{
    AVFrame* frame = nullptr;
    ~FrameResult() override { av_frame_free(&frame); }
};

// Carries the packets of one frame from a worker's encoder to the sink. WritePackets frees each
// packet through the vector's own slot and leaves it null, so when writing fails halfway, this
// destructor frees only the ones still held.
struct PacketsResult : FramePipeline::Result
{
    std::vector<AVPacket*> packets;
    ~PacketsResult() override
    {
        for (AVPacket*& p : packets)
            av_packet_free(&p);
    }
};

} // namespace

// State shared by the writer's methods, the worker function and the sink; the lambdas hold a raw
// pointer to it.
struct MovWriter::Impl
{
    QString path;
    int width = 0;
    int height = 0;
    double fps = 0;
    CompressionSettings settings;
    EncoderChoice choice {};
    ColourTags tags {};
    // Container frame rate as a fraction; the encoders' time base is its inverse, so one tick is
    // one frame.
    AVRational rate { 1, 1 };

    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    // One encoder for an inter-frame codec; one per worker for intra-only codecs.
    std::vector<AVCodecContext*> encoders;
    // The first of them: its settings describe the track.
    AVCodecContext* encoder = nullptr;
    std::vector<std::unique_ptr<Converter>> converters;
    // Hands out buffers of frameBytes each; a frame's buffer returns to it when the last reference
    // to the frame goes.
    AVBufferPool* pool = nullptr;
    int frameBytes = 0;
    std::unique_ptr<FramePipeline> pipeline;
    // Set only once avio_open has made the file; until then Abandon has nothing on disk to remove.
    bool fileCreated = false;
    // The file as created, to tell at the end that it is still there.
    FileIdentity identity;
    bool headerWritten = false;
    // open is true from a successful Open until Finish or Abandon; done, once set, stops any
    // further Open, AppendFrame or Finish.
    bool open = false;
    bool done = false;
    QString error;
    // The errno number when creating the file failed, otherwise 0.
    int errorCode = 0;

    ~Impl() { Release(); }

    // The pipeline goes first because its workers and sink use the encoders, converters, pool and
    // format freed after it. Each free call nulls what it frees, so Release can run again, as the
    // destructor does after Finish or Abandon.
    void Release()
    {
        pipeline.reset();
        for (AVCodecContext*& c : encoders)
            avcodec_free_context(&c);
        encoders.clear();
        encoder = nullptr;
        converters.clear();
        av_buffer_pool_uninit(&pool);
        // avformat_free_context does not close the output, so the file handle is closed here
        // first.
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
        stream = nullptr;
    }

    // Keeps only the first error: when Finish records a failure and then Abandon runs, the
    // original cause is what ErrorText reports.
    void Fail(const QString& text, int code = 0)
    {
        if (error.isEmpty()) {
            error = text;
            errorCode = code;
        }
    }

    // Closes everything and removes a file that could not be finished.
    void Abandon()
    {
        // Stops the workers before Release frees the state they use.
        if (pipeline)
            pipeline->Abort();
        Release();
        if (fileCreated)
            QFile::remove(path);
        fileCreated = false;
        open = false;
        done = true;
    }

    // Makes and opens one encoder from the writer's settings; oneThread is set for the per-worker
    // encoders of intra-only codecs, whose parallelism comes from the pipeline instead. Null on
    // failure, with the error recorded.
    AVCodecContext* MakeEncoder(const AVCodec* codec, bool oneThread)
    {
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (!c)
            return nullptr;
        c->width = width;
        c->height = height;
        c->pix_fmt = choice.pixelFormat;
        // At 30000/1001 frames a second the time base is 1001/30000 seconds, so frame n has pts n.
        c->time_base = av_inv_q(rate);
        c->framerate = rate;
        c->sample_aspect_ratio = { 1, 1 };
        c->gop_size = settings.mKeyFrameInterval;
        // Encoders default to one thread; 0 lets them use every core.
        c->thread_count = oneThread ? 1 : 0;
        c->color_primaries = tags.primaries;
        c->color_trc = tags.transfer;
        c->colorspace = tags.space;
        c->color_range = tags.range;
        // The mov muxer sets this flag, and the encoder then puts its stream headers in extradata,
        // which goes into the track header rather than into each packet.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

        AVDictionary* options = nullptr;
        switch (settings.mCodec) {
        case Codec::H264:
            av_dict_set(&options, "preset", "veryfast", 0);
            // See X26xCrf for how quality maps to CRF.
            av_dict_set_int(&options, "crf", MovWriter::X26xCrf(settings.mQuality), 0);
            break;
        case Codec::HEVC:
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set_int(&options, "crf", MovWriter::X26xCrf(settings.mQuality), 0);
            av_dict_set(&options, "x265-params", "log-level=error", 0);
            break;
        case Codec::ProRes422:
            // A fixed quantiser is several times faster than its rate control.
            av_dict_set(&options, "profile", "standard", 0);
            av_dict_set(&options, "vendor", "apl0", 0);
            c->flags |= AV_CODEC_FLAG_QSCALE;
            // global_quality is in lambda units, so the quantiser is scaled by FF_QP2LAMBDA.
            c->global_quality = MovWriter::ProResQuant(settings.mQuality) * FF_QP2LAMBDA;
            break;
        case Codec::MotionJPEG:
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = MovWriter::JpegQScale(settings.mQuality) * FF_QP2LAMBDA;
            break;
        default:
            break;
        }
        // avcodec_open2 takes out the options it uses; any left in the dictionary are freed here
        // without a warning.
        const int result = avcodec_open2(c, codec, &options);
        av_dict_free(&options);
        if (result < 0) {
            Fail(QStringLiteral("The %1 encoder could not be started (%2).")
                     .arg(CompressionSettings::CodecName(settings.mCodec), AvErrorText(result)));
            avcodec_free_context(&c);
            return nullptr;
        }
        return c;
    }

    // One pool buffer holds all planes; av_image_fill_arrays lays them out with the same kAlign
    // that sized frameBytes, so they fit exactly. Null when out of memory.
    AVFrame* NewFrame()
    {
        AVFrame* frame = av_frame_alloc();
        if (!frame)
            return nullptr;
        // Frame buffers come from a pool and go back to it when the encoder lets go.
        frame->buf[0] = av_buffer_pool_get(pool);
        if (!frame->buf[0]) {
            av_frame_free(&frame);
            return nullptr;
        }
        av_image_fill_arrays(
            frame->data, frame->linesize, frame->buf[0]->data, choice.pixelFormat, width, height, kAlign);
        frame->format = choice.pixelFormat;
        frame->width = width;
        frame->height = height;
        frame->sample_aspect_ratio = { 1, 1 };
        frame->color_primaries = tags.primaries;
        frame->color_trc = tags.transfer;
        frame->colorspace = tags.space;
        frame->color_range = tags.range;
        return frame;
    }

    // The worker number picks the converter, so each thread uses its own swscale context. The pts
    // is the frame's submission index, one tick per frame.
    AVFrame* ConvertFrame(int worker, int64_t index, const QImage& image, QString& errorText)
    {
        AVFrame* frame = NewFrame();
        if (!frame) {
            errorText = QStringLiteral("There is not enough memory to compress another frame.");
            return nullptr;
        }
        if (!converters[worker]->Convert(image, frame)) {
            errorText = QStringLiteral("The colours of frame %1 could not be converted.").arg(index);
            av_frame_free(&frame);
            return nullptr;
        }
        frame->pts = index;
        if (settings.mCodec == Codec::MotionJPEG)
            // The encoder reads the quantiser from every frame, not from its settings.
            frame->quality = MovWriter::JpegQScale(settings.mQuality) * FF_QP2LAMBDA;
        return frame;
    }

    // Sends one frame (or null to flush) and collects what comes out.
    bool Encode(AVCodecContext* c, const AVFrame* frame, std::vector<AVPacket*>& out, QString& errorText)
    {
        int result = avcodec_send_frame(c, frame);
        if (result < 0) {
            errorText = QStringLiteral("The %1 encoder refused a frame (%2).")
                            .arg(CompressionSettings::CodecName(settings.mCodec), AvErrorText(result));
            return false;
        }
        for (;;) {
            AVPacket* packet = av_packet_alloc();
            if (!packet) {
                errorText = QStringLiteral("There is not enough memory to compress another frame.");
                return false;
            }
            result = avcodec_receive_packet(c, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                av_packet_free(&packet);
                return true;
            }
            if (result < 0) {
                av_packet_free(&packet);
                errorText = QStringLiteral("The %1 encoder failed (%2).")
                                .arg(CompressionSettings::CodecName(settings.mCodec), AvErrorText(result));
                return false;
            }
            out.push_back(packet);
        }
    }

    // Writes packets in codec time (one unit per frame) to the file.
    bool WritePackets(std::vector<AVPacket*>& packets, int64_t index, QString& errorText)
    {
        // With index 0 or more (intra-only frames, never reordered) each packet takes the frame
        // index as both pts and dts; with -1 the encoder's own timestamps stay, as B-frame
        // reordering needs.
        for (AVPacket*& packet : packets) {
            if (index >= 0) {
                packet->pts = index;
                packet->dts = index;
            }
            // Every packet lasts one frame; without it the last frame has no duration.
            packet->duration = 1;
            // avformat_write_header may change the stream's time base, so codec ticks are rescaled
            // to it for every packet.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // av_interleaved_write_frame takes the packet's data, even on failure; only the empty
            // packet is freed here, through its slot in the vector.
            const int result = av_interleaved_write_frame(format, packet);
            av_packet_free(&packet);
            if (result < 0) {
                errorText = QStringLiteral("The movie file could not be written (%1).").arg(AvErrorText(result));
                return false;
            }
        }
        // Every slot is null by now; clearing leaves the vector ready for the next flush.
        packets.clear();
        return true;
    }

    static constexpr int kAlign = 32;
};

// No FFmpeg work happens here; an invalid size or rate is only reported by Open.
MovWriter::MovWriter(const QString& path, int width, int height, double fps, const CompressionSettings& settings)
    : d(std::make_unique<Impl>())
{
    d->path = path;
    d->width = width;
    d->height = height;
    d->fps = fps;
    d->settings = settings.Sanitized();
    d->choice = ChooseEncoder(d->settings.mCodec);
    d->tags = TagsFor(d->settings.mCodec, width, height);
}

MovWriter::~MovWriter()
{
    // A writer that was opened but neither finished nor cancelled leaves no partial file behind.
    if (d->open && !d->done)
        d->Abandon();
}

// True only when the linked FFmpeg has the encoder that ChooseEncoder names for the codec.
bool MovWriter::EncoderAvailable(CompressionSettings::Codec codec)
{
    return avcodec_find_encoder_by_name(ChooseEncoder(codec).encoder) != nullptr;
}

// Linear from CRF 40 at quality 0 to CRF 15 at quality 100; quality 60 gives 25. The clamp keeps
// out-of-range qualities within x264's 0 to 51.
int MovWriter::X26xCrf(int quality)
{
    return std::clamp(int(std::lround(40.0 - quality * 0.25)), 0, 51);
}

// Quality 100 gives qscale 2 and quality 0 gives 31; quality 50 gives 16.5, which lround takes to
// 17.
int MovWriter::JpegQScale(int quality)
{
    return std::clamp(int(std::lround(2.0 + (100 - quality) * 0.29)), 2, 31);
}

// Integer division steps the quantiser every 5 points: 100 and 96 give 1, 95 gives 2, 0 gives 21.
int MovWriter::ProResQuant(int quality)
{
    return std::clamp(1 + (100 - quality) / 5, 1, 32);
}

void MovWriter::ContainerFrameRate(double fps, int& numerator, int& denominator)
{
    struct Drop
    {
        double rate;
        int num;
    };
    // NTSC-family rates are written as the broadcast fractions players expect.
    for (const Drop& drop : { Drop { 23.976, 24000 }, Drop { 29.97, 30000 }, Drop { 59.94, 60000 } }) {
        // Within 0.01, so 29.97 and 29.98 both become 30000/1001.
        if (std::fabs(fps - drop.rate) <= 0.01) {
            numerator = drop.num;
            denominator = 1001;
            return;
        }
    }
    // Other rates become the nearest fraction with terms up to a million, so 12.5 gives 25/2; a
    // result with no positive numerator falls back to 30/1.
    const AVRational q = av_d2q(fps, 1000000);
    numerator = q.num > 0 ? q.num : 30;
    denominator = q.num > 0 && q.den > 0 ? q.den : 1;
}

bool MovWriter::Open()
{
    Impl& m = *d;
    // A writer writes one movie; after Finish or Cancel it cannot be reopened.
    if (m.open || m.done) {
        m.Fail(QStringLiteral("The movie writer was already used."));
        return false;
    }
    // Written as !(fps > 0) so that a NaN rate fails too.
    if (m.width <= 0 || m.height <= 0 || !(m.fps > 0)) {
        m.Fail(QStringLiteral("The frame size or rate is not valid."));
        return false;
    }
    QString why;
    if (!CompressionSettings::CodecCanEncodeSize(m.settings.mCodec, m.width, m.height, &why)) {
        m.Fail(why);
        return false;
    }
    // Encoders chatter on stderr about every movie; failures come back as results.
    static std::once_flag quiet;
    // Set once per process, and only ever lowered, so a quieter level set elsewhere stays.
    std::call_once(quiet, [] {
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
    });
    int num = 0, den = 1;
    ContainerFrameRate(m.fps, num, den);
    m.rate = { num, den };

    const QByteArray fileName = QFile::encodeName(m.path);
    // The mov muxer is chosen by name, whatever the path's extension.
    int result = avformat_alloc_output_context2(&m.format, nullptr, "mov", fileName.constData());
    if (result < 0 || !m.format) {
        m.Fail(QStringLiteral("The movie could not be set up (%1).").arg(AvErrorText(result)));
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder_by_name(m.choice.encoder);
    if (!codec) {
        m.Fail(QStringLiteral("This system's FFmpeg has no %1 encoder.").arg(QString::fromLatin1(m.choice.encoder)));
        // From here on the format context exists and each failure must Release it.
        m.Release();
        return false;
    }

    // Intra-only codecs ask for more workers, since there the workers also compress.
    const int workers = FramePipeline::DefaultWorkerCount(m.choice.intraOnly ? 8 : 3);
    // Intra-only codecs get one single-threaded encoder per worker, so whole
    // frames are compressed side by side; the others use their own threads.
    const int encoderCount = m.choice.intraOnly ? workers : 1;
    // MakeEncoder has already recorded the error; Release frees the encoders made before it.
    for (int i = 0; i < encoderCount; ++i) {
        AVCodecContext* c = m.MakeEncoder(codec, m.choice.intraOnly);
        if (!c) {
            m.Release();
            return false;
        }
        m.encoders.push_back(c);
    }
    // The track's parameters and the timestamps written by the sink come from this encoder.
    m.encoder = m.encoders.front();

    m.stream = avformat_new_stream(m.format, nullptr);
    if (!m.stream) {
        m.Fail(QStringLiteral("The movie's video track could not be made."));
        m.Release();
        return false;
    }
    // Starts as the encoder's time base; the header write may change it, which WritePackets allows
    // for.
    m.stream->time_base = m.encoder->time_base;
    m.stream->avg_frame_rate = m.rate;
    // Copies size, format, colour tags and the extradata the opened encoder made into the track.
    result = avcodec_parameters_from_context(m.stream->codecpar, m.encoder);
    if (result < 0) {
        m.Fail(QStringLiteral("The movie's video track could not be made (%1).").arg(AvErrorText(result)));
        m.Release();
        return false;
    }
    if (m.settings.mCodec == Codec::HEVC)
        m.stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');

    // Failures before this point made no file, so Release is enough; from the file's creation on,
    // Abandon is used so it is removed.
    result = avio_open(&m.format->pb, fileName.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        // An errno-class error keeps its number for the could-not-create dialog.
        m.Fail(QStringLiteral("The movie file could not be created (%1).").arg(AvErrorText(result)),
            result > -4096 ? -result : 0);
        m.Release();
        return false;
    }
    m.fileCreated = true;
    // Recorded right after creation, for Finish to check that the same file is still at the path.
    m.identity = FileIdentity::Of(m.path);
    result = avformat_write_header(m.format, nullptr);
    if (result < 0) {
        m.Fail(QStringLiteral("The movie file could not be written (%1).").arg(AvErrorText(result)), 0);
        m.Abandon();
        return false;
    }
    m.headerWritten = true;

    // A negative size means FFmpeg rejected the format or size, and is reported the same way as an
    // allocation failure.
    m.frameBytes = av_image_get_buffer_size(m.choice.pixelFormat, m.width, m.height, Impl::kAlign);
    m.pool = av_buffer_pool_init(size_t(m.frameBytes), av_buffer_allocz);
    if (!m.pool || m.frameBytes <= 0) {
        m.Fail(QStringLiteral("There is not enough memory to compress frames."));
        m.Abandon();
        return false;
    }
    // One converter per worker for every codec, since every worker converts colours.
    for (int i = 0; i < workers; ++i)
        m.converters.push_back(std::make_unique<Converter>(m.choice.pixelFormat, m.tags, m.width, m.height));

    // Capturing the Impl is sound because Release, run by Abandon, Finish and the destructor,
    // destroys the pipeline before anything else the lambdas use.
    Impl* impl = d.get();
    FramePipeline::WorkFunction work;
    FramePipeline::SinkFunction sink;
    if (m.choice.intraOnly) {
        work = [impl](int worker, int64_t index, const QImage& image, QString& errorText) -> FramePipeline::ResultPtr {
            AVFrame* frame = impl->ConvertFrame(worker, index, image, errorText);
            if (!frame)
                return nullptr;
            auto out = std::make_unique<PacketsResult>();
            AVCodecContext* c = impl->encoders[size_t(worker)];
            const bool ok = impl->Encode(c, frame, out->packets, errorText);
            av_frame_free(&frame);
            if (!ok)
                return nullptr;
            // A single-threaded intra-only encoder returns each frame's packet at once; zero or
            // several packets would break the one-packet-per-index writing in the sink.
            if (out->packets.size() != 1) {
                errorText = QStringLiteral("The encoder did not give one picture per frame.");
                return nullptr;
            }
            return out;
        };
        sink = [impl](int64_t index, FramePipeline::ResultPtr result, QString& errorText) {
            auto* packets = static_cast<PacketsResult*>(result.get());
            // Each frame was compressed alone by one of several encoders, so every packet is
            // marked as a key frame.
            packets->packets.front()->flags |= AV_PKT_FLAG_KEY;
            return impl->WritePackets(packets->packets, index, errorText);
        };
    } else {
        work = [impl](int worker, int64_t index, const QImage& image, QString& errorText) -> FramePipeline::ResultPtr {
            AVFrame* frame = impl->ConvertFrame(worker, index, image, errorText);
            if (!frame)
                return nullptr;
            auto out = std::make_unique<FrameResult>();
            out->frame = frame;
            return out;
        };
        // The one encoder is fed from the sink, never from a worker, so frames reach it one at a
        // time.
        sink = [impl](int64_t, FramePipeline::ResultPtr result, QString& errorText) {
            auto* frame = static_cast<FrameResult*>(result.get());
            std::vector<AVPacket*> packets;
            const bool ok = impl->Encode(impl->encoder, frame->frame, packets, errorText);
            if (!ok) {
                for (AVPacket*& p : packets)
                    av_packet_free(&p);
                return false;
            }
            // -1 keeps the encoder's timestamps, which reordering makes different from the frame
            // index.
            return impl->WritePackets(packets, -1, errorText);
        };
    }
    m.pipeline = std::make_unique<FramePipeline>(m.width, m.height, workers,
        FramePipeline::DefaultCapacity(m.width, m.height, workers), std::move(work), std::move(sink));
    m.open = true;
    return true;
}

bool MovWriter::AppendFrame(const QImage& frame)
{
    Impl& m = *d;
    if (!m.open || m.done || !m.pipeline) {
        m.Fail(QStringLiteral("The movie file is not open."));
        return false;
    }
    // On failure only the error is kept; the file is removed later by Finish, Cancel or the
    // destructor.
    if (!m.pipeline->Submit(frame)) {
        m.Fail(m.pipeline->ErrorText());
        return false;
    }
    return true;
}

bool MovWriter::Finish()
{
    Impl& m = *d;
    if (!m.open || m.done) {
        m.Fail(QStringLiteral("The movie file is not open."));
        return false;
    }
    // Waits for every submitted frame to be converted and written.
    if (!m.pipeline->Finish()) {
        m.Fail(m.pipeline->ErrorText());
        m.Abandon();
        return false;
    }
    // No worker or sink may touch the encoder while it is flushed below.
    m.pipeline.reset();
    QString errorText;
    if (!m.choice.intraOnly) {
        // Frames the encoder still holds (look-ahead, reordering).
        std::vector<AVPacket*> packets;
        if (!m.Encode(m.encoder, nullptr, packets, errorText) || !m.WritePackets(packets, -1, errorText)) {
            for (AVPacket*& p : packets)
                av_packet_free(&p);
            m.Fail(errorText);
            m.Abandon();
            return false;
        }
    }
    // The trailer writes the track's index; without it the movie cannot be played.
    int result = av_write_trailer(m.format);
    if (result < 0) {
        m.Fail(QStringLiteral("The movie file could not be finished (%1).").arg(AvErrorText(result)));
        m.Abandon();
        return false;
    }
    // Closing here, not in Release, surfaces write errors of the last buffered data.
    result = avio_closep(&m.format->pb);
    if (result < 0) {
        m.Fail(QStringLiteral("The movie file could not be closed (%1).").arg(AvErrorText(result)));
        m.Abandon();
        return false;
    }
    // Writes into a file whose folder was removed meanwhile all succeed;
    // the movie must still be where it was written.
    if (const auto status = m.identity.Check(m.path); status != FileIdentity::Status::Same) {
        m.Fail(QStringLiteral("The movie file could not be finished (%1).")
                   .arg(m.identity.Explain(status, m.path, QStringLiteral("movie file"))));
        // Whatever now stands under that name is not ours to remove.
        m.fileCreated = false;
        m.Abandon();
        return false;
    }
    // done stops Cancel and the destructor from removing the finished movie.
    m.Release();
    m.open = false;
    m.done = true;
    return true;
}

void MovWriter::Cancel()
{
    // Also works before Open: Abandon then removes nothing, and done prevents a later Open.
    if (!d->done)
        d->Abandon();
}

QString MovWriter::ErrorText() const
{
    return d->error;
}

int MovWriter::ErrorCode() const
{
    // The errno number when the movie file could not be created, otherwise 0.
    return d->errorCode;
}

QString MovWriter::OutputPath() const
{
    return d->path;
}

} // namespace vy
