// Clip decoding from memory: the sound bytes stored in a database field (WAV, MP3, OGG, FLAC), decoded the
// way the player and the data builder decode them.
#include "audio/Decoder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<lb::SoundDecoder> decoder = lb::SoundDecoder::fromMemory(bytes);
    if (!decoder) {
        return 0;
    }
    const lb::SoundInfo& info = decoder->info();
    if (info.channels <= 0 || info.channels > 64) {
        return 0;
    }
    // Enough frames to go through every block of a small input; a header claiming hours is not played out.
    std::vector<float> block(size_t(1024) * size_t(info.channels));
    qint64 total = 0;
    for (qint64 got; total < (1 << 20) && (got = decoder->readFloat(block.data(), 1024)) > 0;) {
        total += got;
    }
    return 0;
}
