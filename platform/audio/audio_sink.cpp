#include "audio_sink.h"

#include "sdl_library.h"

#include <utility>

namespace wendlow {

namespace {

// ALSA writes its complaints to stderr when SDL probes a machine without a sound card; here
// that case is meant to be silent. The library is the one SDL loads, so its error handler is
// set before SDL looks, and the library stays open while SDL may use it.
class QuietAlsa {
  public:
    QuietAlsa() : library_("libasound.so.2") {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        SetHandler set = nullptr;
        if (library_.resolve(set, "snd_lib_error_set_handler")) {
            set(&ignore);
        }
    }

  private:
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    SharedLibrary library_;
};

// SDL's audio subsystem, initialised for as long as this object lives. SDL would otherwise take
// SIGINT and SIGTERM for itself (its audio brings up its events, which turn those signals into
// quit events nobody reads here), and the program would no longer end on them.
class SdlAudio {
  public:
    explicit SdlAudio(const SdlApi& sdl) : sdl_(sdl), ok_(initialise(sdl)) {}
    ~SdlAudio() {
        if (ok_) {
            sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    explicit operator bool() const { return ok_; }

  private:
    static bool initialise(const SdlApi& sdl) {
        sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        return sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }

    const SdlApi& sdl_;
    bool ok_;
};

class SdlDevice {
  public:
    SdlDevice() = default;
    SdlDevice(const SdlApi& sdl, SDL_AudioDeviceID id) : sdl_(&sdl), id_(id) {}
    ~SdlDevice() { reset(); }
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;
    SdlDevice(SdlDevice&& other) noexcept : sdl_(other.sdl_), id_(std::exchange(other.id_, 0)) {}
    SdlDevice& operator=(SdlDevice&& other) noexcept {
        if (this != &other) {
            reset();
            sdl_ = other.sdl_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }

    SDL_AudioDeviceID get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Waits for a callback in progress to return.
    void reset() {
        if (id_ != 0) {
            sdl_->SDL_CloseAudioDevice(std::exchange(id_, 0));
        }
    }

  private:
    const SdlApi* sdl_ = nullptr;
    SDL_AudioDeviceID id_ = 0;
};

class SdlSink final : public AudioSink {
  public:
    explicit SdlSink(SdlLibrary& library) : library_(library) {}

    ~SdlSink() override {
        close();
        audio_.reset();
        // SDL keeps its error text per thread and frees it only for threads of its own; the
        // player destroys its sink on its own thread as that thread ends. A sink that never
        // opened has not loaded SDL, and does not now.
        if (sdl_ != nullptr) {
            sdl_->SDL_TLSCleanup();
        }
    }
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    bool open(const AudioFormat& wanted, Fill fill) override {
        close();
        // Loaded and initialised on first use and kept: a machine without sound (or without
        // SDL) fails here, every time, cheaply.
        if (!audio_) {
            sdl_ = library_.api();
            if (sdl_ == nullptr) {
                return false;
            }
            if (!quietAlsa_) {
                quietAlsa_ = std::make_unique<QuietAlsa>();
            }
            audio_ = std::make_unique<SdlAudio>(*sdl_);
        }
        if (!*audio_) {
            audio_.reset();
            return false;
        }
        fill_ = std::move(fill);
        SDL_AudioSpec want{};
        want.freq = wanted.rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(wanted.channels);
        // About 50 ms at 44.1 kHz: short enough for a prompt stop, long enough not to starve.
        want.samples = 2048;
        want.callback = &SdlSink::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The sample format stays ours (SDL converts it if it must); a device that prefers
        // another rate or channel count gets it, and the player converts to it.
        device_ = SdlDevice(*sdl_, sdl_->SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                                                 SDL_AUDIO_ALLOW_CHANNELS_CHANGE));
        if (!device_) {
            fill_ = nullptr;
            return false;
        }
        format_ = AudioFormat{have.freq, have.channels};
        return true;
    }

    AudioFormat format() const override { return format_; }

    void resume() override {
        if (device_) {
            sdl_->SDL_PauseAudioDevice(device_.get(), 0);
        }
    }

    void pause() override {
        if (device_) {
            sdl_->SDL_PauseAudioDevice(device_.get(), 1);
        }
    }

    void close() override {
        device_.reset();
        fill_ = nullptr;
    }

  private:
    static void callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlSink*>(userdata);
        const int frameBytes = self->format_.channels * static_cast<int>(sizeof(std::int16_t));
        self->fill_(reinterpret_cast<std::int16_t*>(stream), len / frameBytes);
    }

    SdlLibrary& library_;
    const SdlApi* sdl_ = nullptr; // once the first open has loaded SDL
    std::unique_ptr<QuietAlsa> quietAlsa_;
    std::unique_ptr<SdlAudio> audio_;
    SdlDevice device_;
    Fill fill_;
    AudioFormat format_;
};

} // namespace

std::unique_ptr<AudioSink> defaultSink(SdlLibrary& sdl) {
    return std::make_unique<SdlSink>(sdl);
}

} // namespace wendlow
