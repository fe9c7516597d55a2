/*
 * Plays the mixer's output by letting the browser pull it. Open builds the JavaScript audio graph
 * and registers the one device in gDevice; from then on the node's callback calls
 * ew_web_audio_render, which finds that device and has Render fill a block, and copies the result
 * into the output channels. The graph lives in Module.ewAudio, which the state and level queries
 * read and the destructor closes. Until a pull is attached, Render gives silence.
 */
#include "engine/platform/web/WebAudioDevice.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

// clang-format off
// The context, its ScriptProcessor (which asks the game for each block) and
// the analyser that measures what is played; resumed by the first gesture.
EM_JS(int, ew_web_audio_open, (int frames), {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    var context;
    try {
        context = new AudioContextType({ sampleRate: 48000, latencyHint: 'interactive' });
    } catch (e) {
        // A browser that refuses the requested rate gets a second try at its own default.
        try { context = new AudioContextType(); } catch (e2) { return 0; }
    }
    var node = context.createScriptProcessor(frames, 0, 2);
    var analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    node.onaudioprocess = function(event) {
        var out = event.outputBuffer;
        var n = out.length;
        var left = out.getChannelData(0), right = out.getChannelData(1);
        // The returned pointer is a byte address, and the shift makes it an index into 4-byte
        // floats; null becomes 0 and plays silence.
        var at = _ew_web_audio_render(n) >> 2;
        if (!at) { left.fill(0); right.fill(0); return; }
        // The view is taken from HEAPF32 anew for each block, since growing the heap would replace
        // it; set copies the samples out.
        left.set(HEAPF32.subarray(at, at + n));
        right.set(HEAPF32.subarray(at + n, at + 2 * n));
    };
    node.connect(analyser);
    analyser.connect(context.destination);
    Module.ewAudio = { context: context, node: node, analyser: analyser, samples: new Float32Array(analyser.fftSize) };
    var gestures = ['touchend', 'mouseup', 'mousedown', 'pointerup', 'keydown', 'click'];
    var done = function() {
        gestures.forEach(function(g) { window.removeEventListener(g, resume, true); });
    };
    var resume = function() {
        // The listeners stay until the context really runs, so after a gesture that did not start
        // it the next one tries again.
        if (context.state === 'running') { done(); return; }
        context.resume().then(function() { if (context.state === 'running') done(); }).catch(function() {});
    };
    gestures.forEach(function(g) { window.addEventListener(g, resume, true); });
    return context.sampleRate | 0;
});

EM_JS(void, ew_web_audio_close, (), {
    if (!Module.ewAudio) return;
    Module.ewAudio.node.onaudioprocess = null;
    Module.ewAudio.context.close();
    Module.ewAudio = null;
});

EM_JS(int, ew_web_audio_state, (), {
    if (!Module.ewAudio) return 0;
    var state = Module.ewAudio.context.state;
    return state === 'running' ? 1 : state === 'suspended' ? 2 : 3;
});

// Root mean square over the analyser's latest 2048 samples, with both channels mixed down to one:
// a steady 0.5 gives 0.5.
EM_JS(double, ew_web_audio_level, (), {
    if (!Module.ewAudio) return 0;
    var a = Module.ewAudio;
    a.analyser.getFloatTimeDomainData(a.samples);
    var sum = 0;
    for (var i = 0; i < a.samples.length; ++i) sum += a.samples[i] * a.samples[i];
    return Math.sqrt(sum / a.samples.length);
});
// clang-format on

namespace ew {

namespace {
// Not owned: the unique_ptr from Open holds the device, and the destructor clears this.
WebAudioDevice* gDevice = nullptr;
}

WebAudioDevice::WebAudioDevice(int rate)
    : rate_(rate), interleaved_(2 * kBlockFrames), planar_(2 * kBlockFrames) {}

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open() {
    if (gDevice) return nullptr;
    const int rate = ew_web_audio_open(kBlockFrames);
    if (rate <= 0) {
        Log::Warning("web: no Web Audio in this browser; the game goes on silently");
        return nullptr;
    }
    std::unique_ptr<WebAudioDevice> device(new WebAudioDevice(rate));
    gDevice = device.get();
    return device;
}

WebAudioDevice::~WebAudioDevice() {
    if (gDevice == this) {
        ew_web_audio_close();
        gDevice = nullptr;
    }
}

WebAudioDevice* WebAudioDevice::Current() {
    return gDevice;
}

const float* WebAudioDevice::Render(int frames) {
    if (frames <= 0) return nullptr;
    // The buffers only grow, and growing may move them, so a pointer from an earlier Render must
    // not be kept.
    if (static_cast<std::size_t>(2 * frames) > interleaved_.size()) {
        interleaved_.resize(2 * static_cast<std::size_t>(frames));
        planar_.resize(2 * static_cast<std::size_t>(frames));
    }
    if (pull_) {
        pull_(interleaved_.data(), frames);
    } else {
        std::fill(interleaved_.begin(), interleaved_.begin() + 2 * frames, 0.0f);
    }
    // Interleaved to planar: with 3 frames, L0 R0 L1 R1 L2 R2 becomes L0 L1 L2 R0 R1 R2, the right
    // channel starting at index 3.
    for (int i = 0; i < frames; ++i) {
        planar_[static_cast<std::size_t>(i)] = interleaved_[2 * static_cast<std::size_t>(i)];
        planar_[static_cast<std::size_t>(frames + i)] = interleaved_[2 * static_cast<std::size_t>(i) + 1];
    }
    return planar_.data();
}

std::string WebAudioDevice::State() {
    switch (ew_web_audio_state()) {
        case 1:
            return "running";
        case 2:
            return "suspended";
        case 3:
            return "closed";
        default:
            return "none";
    }
}

double WebAudioDevice::OutputLevel() {
    return ew_web_audio_level();
}

}  // namespace ew

extern "C" {

// The ScriptProcessor's callback asks for each block here.
EMSCRIPTEN_KEEPALIVE const float* ew_web_audio_render(int frames) {
    ew::WebAudioDevice* device = ew::WebAudioDevice::Current();
    return device ? device->Render(frames) : nullptr;
}

}  // extern "C"
