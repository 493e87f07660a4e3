#pragma once
// Sound through OpenAL Soft: one AL source per voice, created once, and one AL buffer per clip,
// uploaded on its first play and freed once the clip is gone.
#include "engine/audio/AudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class OpenALBackend : public AudioBackend {
public:
    // Opens `deviceName` (null: the system's default device). Logs one warning and returns null
    // when there is no such device or it cannot make a context; the caller then goes silent.
    static std::unique_ptr<OpenALBackend> Open(const char* deviceName = nullptr,
                                               int voiceCount = DEFAULT_VOICE_COUNT);
    ~OpenALBackend() override;

    const char* Name() const override { return "OpenAL"; }
    const std::string& DeviceName() const { return m_DeviceName; }
    // AL buffers held for clips, for tests and the debug menu.
    int BufferCount() const { return static_cast<int>(m_Buffers.size()); }

protected:
    bool StartVoice(int slot, const VoiceState& voice) override;
    void StopVoice(int slot) override;
    void ApplyVoice(int slot, const VoiceState& voice) override;
    bool HasFinished(int slot, const VoiceState& voice) const override;
    void ApplyListener(const Vector3& position, const Vector3& forward, const Vector3& up) override;
    void OnUpdate() override;

private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };

    OpenALBackend(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources);
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);

    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    std::string m_DeviceName;
    std::vector<ALuint> m_Sources;
    std::unordered_map<int, Buffer> m_Buffers; // by clip instance id
};

} // namespace Engine
