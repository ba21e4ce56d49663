/*
 * Compresses mono float samples into a complete Ogg Vorbis stream in memory. Samples pass in
 * chunks to libvorbis, which cuts them into blocks and packets; libogg gathers the packets into
 * pages, and each finished page is appended to the result. The three header packets must go in
 * before any audio.
 */
#include "VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace leanline::soundsynth {

namespace {

// The page only points into libogg's own storage, so its bytes are copied before the next call on
// the stream.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}

std::vector<std::uint8_t> EncodeVorbis(const std::vector<float>& samples, int rate, float quality,
                                       std::string* error) {
    std::vector<std::uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        // Only the info struct exists yet, so it alone is cleared; the caller gets an empty
        // vector.
        vorbis_info_clear(&info);
        if (error) *error = "the encoder does not take these settings";
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "leanline_soundsynth");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number, so the same samples give the same file.
    ogg_stream_init(&stream, 0x4c4c);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the headers out now, so audio starts on a fresh page as Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    constexpr size_t kChunk = 4096;
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        // 10000 samples go in as 4096, 4096 and 1808, then a count of 0 ends the stream; empty
        // input starts with that 0.
        const size_t count = std::min(kChunk, samples.size() - at);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            std::copy(samples.begin() + static_cast<long>(at),
                      samples.begin() + static_cast<long>(at + count), buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            at += count;
        }
        // A chunk may complete no block or several, so this drains whatever is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Ends the loop even if no end-of-stream page came out above; the flush below collects
        // what remains.
        if (count == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    // Torn down in reverse order of setup, because the block and dsp state refer to the info,
    // which goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}
