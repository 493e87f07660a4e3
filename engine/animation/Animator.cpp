/*
 * Binds a controller's clips to transforms at or below its object and moves them each frame. Bind
 * resolves parameter names and track paths to indices once and records the rest poses. Update
 * passes the frame time to Advance, which clears the offsets, adds up the weighted curves of the
 * clips and writes rest pose plus offset to the transforms. SetFloat just stores a value for the
 * next Advance to read. Bound clips and tracks point straight into the controller, so its clip
 * list must not change while it is bound.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// These index the three offset vectors of a Target, and Bind stores the same enum values in its
// tracks, so channel numbers must stay within 0 to 2.
constexpr int ROTATION = static_cast<int>(AnimationClip::Property::Channel::Rotation);
constexpr int POSITION = static_cast<int>(AnimationClip::Property::Channel::Position);
constexpr int SCALE = static_cast<int>(AnimationClip::Property::Channel::Scale);
} // namespace

ENGINE_REGISTER_COMPONENT(Animator) {
    fields.Add("m_Controller", &Animator::m_Controller);
    fields.Add("m_Speed", &Animator::m_Speed);
}

int Animator::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast keeps characters above 127 from being sign-extended into the upper bits of the
        // hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

std::string Animator::ControllerName() const {
    if (!m_Controller)
        return "no controller";
    return m_Controller->AssetPath().empty() ? "its controller" : "'" + m_Controller->AssetPath() + "'";
}

int Animator::FindParameter(int id) const {
    // The first match wins, so of two parameters with the same name the later one is never
    // reached.
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void Animator::SetFloat(int id, float value) {
    int index = FindParameter(id);
    if (index >= 0) {
        m_Parameters[static_cast<size_t>(index)].value = value;
        return;
    }
    if (std::find(m_WarnedIds.begin(), m_WarnedIds.end(), id) != m_WarnedIds.end())
        return;
    // Bind does not clear this list, so an id that has warned once stays silent under later
    // controllers too.
    m_WarnedIds.push_back(id);
    Log::Warning("Animator on '{}': no float parameter with id {} in {}", GetSceneObject()->Name(), id,
                 m_Controller ? "'" + m_Controller->AssetPath() + "'"
                              : std::string("its (missing) controller"));
}

float Animator::GetFloat(int id) const {
    int index = FindParameter(id);
    return index >= 0 ? m_Parameters[static_cast<size_t>(index)].value : 0.0f;
}

float Animator::ClipTime(int clip) const {
    return clip >= 0 && clip < static_cast<int>(m_Clips.size()) ? m_Clips[static_cast<size_t>(clip)].time
                                                                : 0.0f;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    // Runs while the old targets are still listed, since they hold the rest poses to restore.
    // Before Awake nothing gets bound here; Awake does it.
    Unbind();
    m_Controller = std::move(controller);
    if (IsAwake())
        Bind();
}

void Animator::Awake() {
    Bind();
}

void Animator::OnValidate() {
    // A controller written into the field after creation (a load outside a batch, a tool).
    if (IsAwake() && m_Controller.get() != m_BoundController) {
        std::shared_ptr<AnimatorController> controller = m_Controller;
        SetController(std::move(controller));
    }
}

void Animator::OnDestroy() {
    m_Targets.clear();
}

// Tracks that move the same transform share one target, so their offsets add up before a single
// write. The rest pose is taken when the transform is first met. An index is returned because
// m_Targets may reallocate as it grows.
int Animator::TargetFor(Transform* transform) {
    for (size_t i = 0; i < m_Targets.size(); ++i)
        if (m_Targets[i].transform.Get() == transform)
            return static_cast<int>(i);
    Target t;
    t.transform.Reset(transform);
    t.restPosition = transform->LocalPosition();
    t.restRotation = transform->LocalRotation();
    t.restScale = transform->LocalScale();
    m_Targets.push_back(t);
    return static_cast<int>(m_Targets.size()) - 1;
}

void Animator::Bind() {
    m_Parameters.clear();
    m_Clips.clear();
    m_Targets.clear();
    m_Bound = true;
    m_BoundController = m_Controller.get();
    if (!m_Controller)
        return;
    // Parameters go in before the clips, whose names are looked up among them.
    for (const AnimatorController::Parameter& p : m_Controller->Parameters())
        m_Parameters.push_back({StringToHash(p.name), p.defaultValue});
    auto parameterIndex = [this](const AnimationClip& clip, const std::string& name) {
        if (name.empty())
            return -1;
        int index = FindParameter(StringToHash(name));
        if (index < 0)
            Log::Error("Animator on '{}': {}: clip '{}' uses parameter '{}', which is not declared",
                       GetSceneObject()->Name(), ControllerName(), clip.name, name);
        // An undeclared name still yields -1, so after the error the clip plays as if it named no
        // parameter.
        return index;
    };
    for (const AnimationClip& clip : m_Controller->Clips()) {
        BoundClip bound;
        bound.clip = &clip;
        bound.speedParameter = parameterIndex(clip, clip.speedParameter);
        bound.weightParameter = parameterIndex(clip, clip.weightParameter);
        for (const AnimationClip::Track& track : clip.tracks) {
            Transform* t =
                track.path.empty() || track.path == "." ? GetTransform() : GetTransform()->Find(track.path);
            if (!t) {
                Log::Error("Animator on '{}': {}: clip '{}' has no object at '{}'; that track is skipped",
                           GetSceneObject()->Name(), ControllerName(), clip.name, track.path);
                continue;
            }
            bound.tracks.push_back(
                {TargetFor(t), static_cast<int>(track.property.channel), track.property.axis, &track.curve});
        }
        m_Clips.push_back(std::move(bound));
    }
}

// Uses the targets alone and follows no clip pointer: when OnValidate leads here, m_Controller
// already holds the new controller and the old one may be gone.
void Animator::Unbind() {
    // Pieces go back to rest, so a new controller starts from the same pose.
    for (Target& t : m_Targets)
        if (Transform* transform = t.transform.Get()) {
            transform->SetLocalPosition(t.restPosition);
            transform->SetLocalRotation(t.restRotation);
            transform->SetLocalScale(t.restScale);
        }
    m_Targets.clear();
    m_Clips.clear();
    m_Bound = false;
    m_BoundController = nullptr;
}

void Animator::Update() {
    if (m_Bound && !m_Clips.empty())
        Advance(Time::DeltaTime());
}

void Animator::Advance(float deltaTime) {
    for (Target& t : m_Targets)
        for (Vector3& o : t.offsets)
            o = Vector3(0.0f);

    for (BoundClip& c : m_Clips) {
        const AnimationClip& clip = *c.clip;
        float speed = m_Speed * clip.speedScale;
        if (c.speedParameter >= 0)
            speed *= m_Parameters[static_cast<size_t>(c.speedParameter)].value;
        float weight = 1.0f;
        // With weightScale 2, a parameter of 0.3 gives weight 0.6 and 0.8 is clamped from 1.6 to
        // 1. Without a parameter the weight stays 1 and weightScale is not used.
        if (c.weightParameter >= 0)
            weight =
                Math::Clamp01(m_Parameters[static_cast<size_t>(c.weightParameter)].value * clip.weightScale);

        if (clip.length <= 0.0f) {
            c.time = 0.0f;
        } else if (clip.loop) {
            // fmod keeps the sign of its first argument, so backward play can go below zero:
            // length 1, time 0.1 and a step of -0.3 give -0.2, which is raised to 0.8.
            c.time = std::fmod(c.time + deltaTime * speed, clip.length);
            if (c.time < 0.0f)
                c.time += clip.length;
        } else {
            c.time = Math::Clamp(c.time + deltaTime * speed, 0.0f, clip.length);
        }
        // The time has already advanced, so a clip faded to nothing keeps running and returns
        // further along its cycle.
        if (weight <= 0.0f)
            continue;
        for (const BoundTrack& track : c.tracks)
            m_Targets[static_cast<size_t>(track.target)].offsets[track.channel][track.axis] +=
                weight * track.curve->Evaluate(c.time);
    }

    for (Target& t : m_Targets) {
        Transform* transform = t.transform.Get();
        if (!transform)
            continue;
        // A piece at rest stays untouched frame after frame.
        if (t.written && t.offsets[0] == t.applied[0] && t.offsets[1] == t.applied[1] &&
            t.offsets[2] == t.applied[2])
            continue;
        // The offset multiplies on the right, so the piece turns about the axes of its rest
        // rotation. Scale offsets are added: 0.5 on a rest scale of 1 gives 1.5.
        transform->SetLocalRotation(t.restRotation * Math::Euler(t.offsets[ROTATION]));
        transform->SetLocalPosition(t.restPosition + t.offsets[POSITION]);
        transform->SetLocalScale(t.restScale + t.offsets[SCALE]);
        for (int i = 0; i < 3; ++i)
            t.applied[i] = t.offsets[i];
        // Until the first write, applied holds zeros that were never put on the transform, so this
        // flag forces one write. Later frames compare offsets alone, so a change made to the
        // transform elsewhere stays until an offset changes.
        t.written = true;
    }
}

} // namespace Engine
