#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "verdict/format_checks.h"

namespace korvane::verdict {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// More than this for a progressive picture's coefficients and the decoder
// gives up; the picture is then unknown rather than a risk to memory.
constexpr long kMemoryLimit = 256L * 1024 * 1024;

struct Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    std::jmp_buf failed{};
    FileReader* file = nullptr;
    std::uint64_t position = 0;
    std::vector<std::uint8_t> piece = std::vector<std::uint8_t>(kPiece);
    std::uint8_t endOfImage[2] = {0xFF, JPEG_EOI};
    bool corrupt = false;
    bool abandoned = false;
};

Decoder& DecoderOf(j_common_ptr info) { return *static_cast<Decoder*>(info->client_data); }

// The decoder's own answer to a file that ends early is a warning and a
// made-up end marker; the check sees the warning.
boolean FillInput(j_decompress_ptr info) {
    Decoder& decoder = DecoderOf(reinterpret_cast<j_common_ptr>(info));
    std::size_t read = 0;
    try {
        read = decoder.file->ReadAt(decoder.position, decoder.piece);
    } catch (const CheckAbandoned&) {
        decoder.abandoned = true;
    }
    // Out of the handler first: the jump leaves the decoder's C frames.
    if (decoder.abandoned) std::longjmp(decoder.failed, 1);
    if (read == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        info->src->next_input_byte = decoder.endOfImage;
        info->src->bytes_in_buffer = sizeof decoder.endOfImage;
        return TRUE;
    }
    decoder.position += read;
    info->src->next_input_byte = decoder.piece.data();
    info->src->bytes_in_buffer = read;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& source = *info->src;
    const auto skipped = static_cast<std::size_t>(count);
    if (skipped <= source.bytes_in_buffer) {
        source.next_input_byte += skipped;
        source.bytes_in_buffer -= skipped;
        return;
    }
    DecoderOf(reinterpret_cast<j_common_ptr>(info)).position += skipped - source.bytes_in_buffer;
    source.bytes_in_buffer = 0;
}

void Ignore(j_decompress_ptr) {}

// The warnings that say the data is not what the markers promise; others
// (an unknown JFIF version, say) are about writers, not damage.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_TOO_MUCH_DATA:
            DecoderOf(info).corrupt = true;
            break;
        default:
            break;
    }
}

// A picture the decoder cannot take apart for want of memory or support
// says nothing of its own soundness.
void OnError(j_common_ptr info) {
    Decoder& decoder = DecoderOf(info);
    switch (info->err->msg_code) {
        case JERR_OUT_OF_MEMORY:
        case JERR_NO_BACKING_STORE:
        case JERR_BAD_PRECISION:
        case JERR_NOT_COMPILED:
        case JERR_ARITH_NOTIMPL:
            decoder.abandoned = true;
            break;
        default:
            decoder.corrupt = true;
            break;
    }
    std::longjmp(decoder.failed, 1);
}

}  // namespace

Verdict CheckJpeg(FileReader& file) {
    Decoder decoder;
    decoder.file = &file;
    decoder.info.client_data = &decoder;
    decoder.info.err = jpeg_std_error(&decoder.errors);
    decoder.errors.error_exit = &OnError;
    decoder.errors.emit_message = &OnMessage;
    decoder.source.init_source = &Ignore;
    decoder.source.fill_input_buffer = &FillInput;
    decoder.source.skip_input_data = &SkipInput;
    decoder.source.resync_to_restart = &jpeg_resync_to_restart;
    decoder.source.term_source = &Ignore;
    if (setjmp(decoder.failed) == 0) {
        jpeg_create_decompress(&decoder.info);
        decoder.info.mem->max_memory_to_use = kMemoryLimit;
        decoder.info.src = &decoder.source;
        jpeg_read_header(&decoder.info, TRUE);
        // Every coefficient is still decoded; only the picture drawn from
        // them is small and rough, which is all the check needs.
        decoder.info.scale_num = 1;
        decoder.info.scale_denom = 8;
        decoder.info.dct_method = JDCT_IFAST;
        decoder.info.do_fancy_upsampling = FALSE;
        jpeg_start_decompress(&decoder.info);
        JSAMPARRAY row = (*decoder.info.mem->alloc_sarray)(
            reinterpret_cast<j_common_ptr>(&decoder.info), JPOOL_IMAGE,
            decoder.info.output_width * decoder.info.output_components, 1);
        while (decoder.info.output_scanline < decoder.info.output_height) {
            jpeg_read_scanlines(&decoder.info, row, 1);
        }
        jpeg_finish_decompress(&decoder.info);
    }
    jpeg_destroy_decompress(&decoder.info);
    if (decoder.abandoned) throw CheckAbandoned{};
    return decoder.corrupt ? Verdict::kDamaged : Verdict::kIntact;
}

}  // namespace korvane::verdict
