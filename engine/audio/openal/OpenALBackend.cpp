/*
 * Plays AudioBackend's voices through OpenAL, where a slot number is an index into m_Sources. Open
 * does the steps that can fail and hands the finished device, context and sources to the
 * constructor. StartVoice takes the clip's shared buffer from BufferFor, attaches it to the slot's
 * source, sets gain, pitch and position through ApplyVoice, then plays. OpenAL holds an error
 * until it is read, so alGetError is called once before a checked group of calls to drop an older
 * one.
 */
#include "engine/audio/openal/OpenALBackend.h"

#include "engine/core/Log.h"

namespace Engine {
namespace {

// The engine's +Z is forward; OpenAL looks down -Z.
void ToAL(const Vector3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open(const char* deviceName, int voiceCount) {
    const char* shownName = deviceName ? deviceName : "default device";
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        Log::Warning("Audio: cannot open the sound device ({}); sound is off", shownName);
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // The context has to be current before any al call below, as those act on the current context.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("Audio: cannot create a context on the sound device ({}); sound is off", shownName);
        return nullptr;
    }
    alGetError();
    std::vector<ALuint> sources;
    for (int i = 0; i < voiceCount; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        // Running out of sources is not a failure: if 32 are asked for and 20 are given, the
        // backend has 20 voices. Reading the error here also clears it.
        if (alGetError() != AL_NO_ERROR)
            break;
        sources.push_back(source);
    }
    if (sources.empty()) {
        // A context must not be current when it is destroyed, and it must be gone before its
        // device is closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("Audio: the sound device ({}) gives no sources; sound is off", shownName);
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, std::move(sources)));
}

OpenALBackend::OpenALBackend(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources)
    : AudioBackend(static_cast<int>(sources.size())), m_Device(device), m_Context(context),
      m_Sources(std::move(sources)) {
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    m_DeviceName = name ? name : "";
    for (ALuint source : m_Sources) {
        alSourcei(source, AL_LOOPING, AL_FALSE);
        // With the clamped inverse model and the default rolloff, a spatial sound is at full gain
        // within 1 unit and falls as 1/distance beyond it: 0.25 at 4 units, and no further drop
        // past 500.
        alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(source, AL_MAX_DISTANCE, 500.0f);
    }
    Log::Info("Audio: OpenAL on '{}' with {} voices", m_DeviceName, m_Sources.size());
}

OpenALBackend::~OpenALBackend() {
    // Voices stop and sources go before the buffers, because OpenAL refuses to delete a buffer
    // still attached to a source.
    StopAll();
    alDeleteSources(static_cast<ALsizei>(m_Sources.size()), m_Sources.data());
    for (auto& [id, buffer] : m_Buffers)
        alDeleteBuffers(1, &buffer.id);
    if (alcGetCurrentContext() == m_Context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_Context);
    alcCloseDevice(m_Device);
}

bool OpenALBackend::StartVoice(int slot, const VoiceState& voice) {
    ALuint buffer = BufferFor(voice.clip);
    if (buffer == 0)
        return false;
    ALuint source = m_Sources[slot];
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Set before playing, so the sound does not begin with the settings of the slot's previous
    // voice.
    ApplyVoice(slot, voice);
    alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        alSourcei(source, AL_BUFFER, 0);
        Log::Warning("Audio: cannot play '{}'", voice.clip->Name());
        return false;
    }
    return true;
}

void OpenALBackend::StopVoice(int slot) {
    alSourceStop(m_Sources[slot]);
    // Detaching lets OnUpdate delete the buffer once its clip is gone.
    alSourcei(m_Sources[slot], AL_BUFFER, 0);
}

void OpenALBackend::ApplyVoice(int slot, const VoiceState& voice) {
    ALuint source = m_Sources[slot];
    alSourcef(source, AL_GAIN, voice.Gain());
    alSourcef(source, AL_PITCH, voice.params.pitch);
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    if (voice.params.spatial)
        ToAL(voice.params.position, position);
    // A flat play sits on the listener, so distance and direction leave it alone.
    alSourcei(source, AL_SOURCE_RELATIVE, voice.params.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(source, AL_POSITION, position);
}

bool OpenALBackend::HasFinished(int slot, const VoiceState&) const {
    // Stays at stopped if the query fails, so the voice counts as finished instead of holding its
    // slot.
    ALint state = AL_STOPPED;
    alGetSourcei(m_Sources[slot], AL_SOURCE_STATE, &state);
    return state != AL_PLAYING && state != AL_PAUSED;
}

void OpenALBackend::ApplyListener(const Vector3& position, const Vector3& forward, const Vector3& up) {
    ALfloat at[3];
    ToAL(position, at);
    alListenerfv(AL_POSITION, at);
    // OpenAL takes the forward vector followed by the up vector in one array of six.
    ALfloat orientation[6];
    ToAL(forward, orientation);
    ToAL(up, orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
}

// Clips that are gone take their buffers with them; no voice holds them any more.
void OpenALBackend::OnUpdate() {
    std::erase_if(m_Buffers, [](auto& entry) {
        if (!entry.second.clip.expired())
            return false;
        alDeleteBuffers(1, &entry.second.id);
        return true;
    });
}

ALuint OpenALBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto found = m_Buffers.find(clip->GetInstanceID());
    if (found != m_Buffers.end())
        return found->second.id;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const std::vector<std::int16_t>& data = clip->Data();
    // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400 bytes.
    // OpenAL does not position stereo buffers, so a spatial play is placed only for a mono clip.
    alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                 static_cast<ALsizei>(data.size() * sizeof(std::int16_t)), clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        if (alIsBuffer(buffer))
            alDeleteBuffers(1, &buffer);
        Log::Warning("Audio: cannot upload '{}' to the sound device", clip->Name());
        // Nothing is cached on failure, so the next play of the clip tries the upload again;
        // StartVoice takes 0 as a failed start.
        return 0;
    }
    // The entry holds the clip weakly, so the cache does not keep it alive and OnUpdate can see it
    // expire.
    m_Buffers[clip->GetInstanceID()] = {clip, buffer};
    return buffer;
}

} // namespace Engine
