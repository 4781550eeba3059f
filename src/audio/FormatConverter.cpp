#include "audio/FormatConverter.h"

#include <samplerate.h>

#include <cstddef>

namespace lb {

FormatConverter::FormatConverter(int inRate, int inChannels, int outRate, int outChannels)
    : m_inChannels(inChannels), m_outChannels(outChannels),
      m_ratio(inRate > 0 ? double(outRate) / double(inRate) : 1.0) {
    if (inRate <= 0 || outRate <= 0 || inChannels <= 0 || outChannels <= 0 || outChannels > 2) {
        m_ok = false;
        return;
    }
    if (inRate != outRate) {
        int error = 0;
        m_state = src_new(SRC_SINC_FASTEST, outChannels, &error);
        m_ok = m_state != nullptr && src_is_valid_ratio(m_ratio);
    }
}

FormatConverter::~FormatConverter() {
    if (m_state != nullptr) {
        src_delete(static_cast<SRC_STATE*>(m_state));
    }
}

void FormatConverter::process(const float* in, long frames, std::vector<float>& out) {
    if (!m_ok || frames <= 0) {
        return;
    }
    const float* mapped = in;
    if (m_inChannels != m_outChannels) {
        m_mapped.resize(static_cast<std::size_t>(frames) * m_outChannels);
        for (long f = 0; f < frames; ++f) {
            const float* src = in + f * m_inChannels;
            float* dst = m_mapped.data() + f * m_outChannels;
            if (m_outChannels == 1) {
                dst[0] = m_inChannels == 1 ? src[0] : 0.5f * (src[0] + src[1]);
            } else {
                dst[0] = src[0];
                dst[1] = m_inChannels == 1 ? src[0] : src[1];
            }
        }
        mapped = m_mapped.data();
    }
    if (m_state == nullptr) {
        out.insert(out.end(), mapped, mapped + frames * m_outChannels);
    } else {
        resample(mapped, frames, false, out);
    }
}

void FormatConverter::finish(std::vector<float>& out) {
    if (m_ok && m_state != nullptr) {
        resample(nullptr, 0, true, out);
    }
}

void FormatConverter::resample(const float* in, long frames, bool last, std::vector<float>& out) {
    auto* state = static_cast<SRC_STATE*>(m_state);
    long consumed = 0;
    for (;;) {
        const long room = static_cast<long>((frames - consumed) * m_ratio) + 256;
        const std::size_t base = out.size();
        out.resize(base + static_cast<std::size_t>(room) * m_outChannels);
        SRC_DATA data{};
        // libsamplerate gives nothing back for a null input pointer, even at the end of the input, so the
        // last frames of every clip (its filter's length) would be lost: the flush points at a dummy.
        static const float noInput = 0.0f;
        data.data_in = in != nullptr ? in + consumed * m_outChannels : &noInput;
        data.input_frames = frames - consumed;
        data.data_out = out.data() + base;
        data.output_frames = room;
        data.end_of_input = last ? 1 : 0;
        data.src_ratio = m_ratio;
        if (src_process(state, &data) != 0) {
            out.resize(base);
            m_ok = false;
            return;
        }
        out.resize(base + static_cast<std::size_t>(data.output_frames_gen) * m_outChannels);
        consumed += data.input_frames_used;
        // Done when all input is taken and (at the end) the resampler has nothing more to give.
        if (consumed >= frames && (!last || data.output_frames_gen == 0)) {
            return;
        }
        if (data.input_frames_used == 0 && data.output_frames_gen == 0) {
            return;
        }
    }
}

} // namespace lb
