// Synthesizes the game's short sound effects as 44.1 kHz 16-bit mono WAVs into <dir>/Sounds/.
// Everything is computed, nothing is downloaded; the same build always writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Times in seconds become sample positions by multiplying by this and truncating, so 0.14 s is
// 6174 samples.
constexpr int RATE = 44100;
constexpr float PI = 3.14159265358979323846f;

using Samples = std::vector<float>;

struct Partial {
    float ratio = 1.0f;      // of the note's frequency
    float amp = 1.0f;        // relative loudness
    // Multiplies the note's decay, so 0.5 on a decay of 0.035 s leaves this partial 0.0175 s. It
    // ends up in a divisor and must stay above 0.
    float decayScale = 1.0f; // higher partials die away sooner
};

// The recipes fill this with designated initializers, which must follow declaration order, so
// reordering the fields breaks them. Only start counts from the beginning of the buffer; the other
// times count from the note's own start.
struct Note {
    float start = 0.0f;
    float length = 0.1f;
    float freq = 440.0f;
    float freqEnd = 0.0f; // glide target; 0 keeps the pitch
    // Divides the elapsed time once freqEnd is set, so it must be above 0 there.
    float glide = 0.05f;  // seconds to reach the glide target
    float amp = 0.5f;
    float attack = 0.005f; // raised-cosine rise
    // Time to fall to about 37%. At the default of 1000 s a short note stays practically level.
    float decay = 1000.0f; // exponential time constant
    float release = 0.02f; // raised-cosine fall before the note's end
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f; // fraction of the frequency
    std::vector<Partial> partials = {{1.0f, 1.0f, 1.0f}};
};

// Fixes the length of the sound: AddNote and AddNoise mix into this buffer and never grow it.
Samples Silence(float seconds) {
    return Samples(static_cast<std::size_t>(seconds * RATE), 0.0f);
}

// Rises from 0 over `attack`, falls to exactly 0 over `release` before `length`: no clicks.
float Edges(float t, float length, float attack, float release) {
    if (t < 0.0f || t >= length)
        return 0.0f;
    // The two ramps multiply, so when attack and release overlap the gain never reaches 1.
    float g = 1.0f;
    // With an attack of 0 this test is never true, which also avoids dividing by zero; the release
    // test below works the same way. Halfway through the attack the gain is 0.5.
    if (t < attack)
        g *= 0.5f - 0.5f * std::cos(PI * t / attack);
    float left = length - t;
    if (left < release)
        g *= 0.5f - 0.5f * std::cos(PI * left / release);
    return g;
}

// Adds the note to what the buffer already holds, so layers may sum past 1 until Finish scales
// them. The start must not be negative, because only the buffer's end is checked.
void AddNote(Samples& out, const Note& n) {
    const int first = static_cast<int>(n.start * RATE);
    const int count = static_cast<int>(n.length * RATE);
    // Each partial keeps a running phase. Computing sin(2 * PI * f * t) directly would make the
    // phase jump whenever glide or vibrato changes f. Doubles keep the rounding error small over
    // long notes.
    std::vector<double> phase(n.partials.size(), 0.0);
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / RATE;
        float f = n.freq;
        if (n.freqEnd > 0.0f) {
            // Runs from 0 to 1 over the glide and then stays at 1, holding the target pitch.
            float k = std::min(t / n.glide, 1.0f);
            // Equal times give equal frequency ratios: from 480 to 900 Hz the halfway point is
            // about 657 Hz, not 690.
            f = n.freq * std::pow(n.freqEnd / n.freq, k); // even glide in pitch
        }
        // The vibrato itself fades in over the first 0.3 s, so a note begins on its true pitch. A
        // depth of 0 makes this factor 1.
        f *= 1.0f + n.vibratoDepth * std::sin(2.0f * PI * n.vibratoHz * t) * std::min(t / 0.3f, 1.0f);
        const float edges = Edges(t, n.length, n.attack, n.release);
        float sum = 0.0f;
        for (std::size_t p = 0; p < n.partials.size(); ++p) {
            const Partial& part = n.partials[p];
            // The ratio scales the already bent frequency, so all partials glide and waver
            // together.
            phase[p] += 2.0 * PI * f * part.ratio / RATE;
            sum += part.amp * std::exp(-t / (n.decay * part.decayScale)) *
                   static_cast<float>(std::sin(phase[p]));
        }
        out[first + i] += n.amp * edges * sum;
    }
}

// A fixed-seed generator, so the noise is the same on every build.
class Noise {
public:
    // The seed settles the whole sequence. Each burst builds its own generator, so changing one
    // sound leaves the noise in the others alone.
    explicit Noise(std::uint32_t seed) : m_State(seed) {}
    float Next() { // -1..1
        // Unsigned arithmetic wraps modulo 2^32 by definition, which this generator relies on.
        m_State = m_State * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in this kind of generator. The remaining 24
        // fit a float exactly; dividing by 2^23 gives 0 to just under 2, so the result can be -1
        // but never quite 1.
        return static_cast<float>(m_State >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t m_State;
};

struct NoiseBurst {
    float start = 0.0f;
    float length = 0.1f;
    float amp = 0.3f;
    float attack = 0.005f;
    float release = 0.02f;
    float decay = 1000.0f;
    float centre = 1000.0f; // band-pass centre, Hz
    float centreEnd = 0.0f; // swept to over the burst; 0 keeps it
    // A higher value narrows the band around the centre. It is a divisor, so it cannot be 0.
    float q = 1.5f;
    std::uint32_t seed = 1;
};

// Noise through a state-variable band-pass whose centre can sweep.
void AddNoise(Samples& out, const NoiseBurst& b) {
    Noise noise(b.seed);
    const int first = static_cast<int>(b.start * RATE);
    const int count = static_cast<int>(b.length * RATE);
    // The filter's memory, carried from sample to sample and starting at rest.
    float low = 0.0f, band = 0.0f;
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / RATE;
        float centre = b.centre;
        if (b.centreEnd > 0.0f)
            centre = b.centre * std::pow(b.centreEnd / b.centre, t / b.length);
        // Filter coefficient for this centre, about 0.14 at 1000 Hz. This form of filter turns
        // unstable at high centres and is usually kept below a sixth of the sample rate; the
        // highest used here is 5000 Hz, giving about 0.70.
        const float f = 2.0f * std::sin(PI * centre / RATE);
        // Uses low and band from the previous sample. The order of these three updates matters:
        // low must then take the new band, or the filter's response and stability change.
        const float high = noise.Next() - low - band / b.q;
        band += f * high;
        low += f * band;
        out[first + i] += b.amp * Edges(t, b.length, b.attack, b.release) * std::exp(-t / b.decay) * band;
    }
}

// Peak to `peak`, then a short fade at both ends so the file starts and ends on silence.
void Finish(Samples& s, float peak = 0.8f) {
    float max = 0.0f;
    for (float v : s)
        max = std::max(max, std::fabs(v));
    // An all-zero buffer has no peak to scale to and would divide by zero.
    if (max > 0.0f) {
        for (float& v : s)
            v *= peak / max;
    }
    // Whole samples: 88 for the fade-in (about 2 ms) and 441 for the fade-out (10 ms). Fading
    // after the scaling can only lower the peak.
    const int fadeIn = RATE / 500, fadeOut = RATE / 100;
    const int n = static_cast<int>(s.size());
    // The min keeps a buffer shorter than the fade within bounds.
    for (int i = 0; i < std::min(fadeIn, n); ++i)
        s[i] *= static_cast<float>(i) / fadeIn;
    for (int i = 0; i < std::min(fadeOut, n); ++i)
        s[n - 1 - i] *= static_cast<float>(i) / fadeOut;
}

// Low byte first, as WAV requires, whatever the byte order of the machine: 44100 is 0xAC44 and
// goes out as 44 AC.
void Put16(std::ofstream& f, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    f.write(b, 2);
}

void Put32(std::ofstream& f, std::uint32_t v) {
    Put16(f, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(f, static_cast<std::uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const Samples& s) {
    // Binary mode matters: text mode on Windows would insert a byte before each 0x0A in the
    // samples.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    f.write("RIFF", 4);
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk and 8 for the data
    // chunk's header, then the samples.
    Put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2.
    Put32(f, 16);
    Put16(f, 1); // PCM
    Put16(f, 1); // mono
    Put32(f, RATE);
    // Bytes per second, then bytes per sample frame and bits per sample. All three follow from
    // 16-bit mono and must change together with it.
    Put32(f, RATE * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, dataBytes);
    for (float v : s) {
        // Clamping first keeps an oversized value from wrapping round to the opposite sign. A peak
        // of 0.8 becomes 26214.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    // A stream's failure state sticks, so one test covers all the writes above.
    return static_cast<bool>(f);
}

// Bell-like: harmonic partials, the upper ones short, for chimes that ring without beating.
const std::vector<Partial> CHIME = {
    {1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 0.6f}, {3.0f, 0.12f, 0.4f}, {4.2f, 0.06f, 0.25f}};
// Soft square: odd harmonics falling fast.
const std::vector<Partial> BLIP = {{1.0f, 1.0f, 1.0f}, {3.0f, 0.22f, 1.0f}, {5.0f, 0.08f, 1.0f}};
// Brass-like: a full, falling harmonic series.
const std::vector<Partial> BRASS = {{1.0f, 1.0f, 1.0f},  {2.0f, 0.6f, 1.0f},  {3.0f, 0.4f, 0.9f},
                                    {4.0f, 0.22f, 0.8f}, {5.0f, 0.12f, 0.7f}, {6.0f, 0.07f, 0.6f}};

// One quick upward swoop; by its end the decay alone has brought it down to about 2%.
Samples Collect() {
    Samples s = Silence(0.14f);
    AddNote(s, {.length = 0.14f,
                .freq = 480.0f,
                .freqEnd = 900.0f,
                .glide = 0.04f,
                .amp = 0.8f,
                .attack = 0.002f,
                .decay = 0.035f,
                .release = 0.03f,
                .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.15f, 0.5f}}});
    Finish(s);
    return s;
}

// Three layers starting together: a clink with uneven partials, a lower falling thump and a 12 ms
// tick of noise.
Samples Payment() {
    Samples s = Silence(0.11f);
    AddNote(s, {.length = 0.11f,
                .freq = 1150.0f,
                .amp = 0.6f,
                .attack = 0.001f,
                .decay = 0.014f,
                .release = 0.02f,
                .partials = {{1.0f, 1.0f, 1.0f}, {2.32f, 0.4f, 0.6f}, {4.25f, 0.18f, 0.35f}}});
    AddNote(s, {.length = 0.11f,
                .freq = 340.0f,
                .freqEnd = 260.0f,
                .glide = 0.05f,
                .amp = 0.35f,
                .attack = 0.001f,
                .decay = 0.022f,
                .release = 0.02f});
    AddNoise(s, {.length = 0.012f,
                 .amp = 0.5f,
                 .attack = 0.0005f,
                 .release = 0.008f,
                 .centre = 3000.0f,
                 .q = 2.0f,
                 .seed = 7});
    Finish(s);
    return s;
}

// Two notes stepping down a fifth, with 20 ms of silence between them.
Samples Full() {
    Samples s = Silence(0.27f);
    AddNote(s, {.length = 0.1f,
                .freq = 783.99f,
                .amp = 0.5f,
                .attack = 0.004f,
                .decay = 0.15f,
                .release = 0.025f,
                .partials = BLIP});
    AddNote(s, {.start = 0.12f,
                .length = 0.15f,
                .freq = 523.25f,
                .amp = 0.5f,
                .attack = 0.004f,
                .decay = 0.15f,
                .release = 0.04f,
                .partials = BLIP});
    Finish(s, 0.6f); // a held tone: keep it as loud as the short ones
    return s;
}

// Each note rings to the end of the buffer, so the notes pile up into a chord. The total must
// exceed the last start, step * (count - 1). The result is unscaled; callers pass it to Finish.
Samples Chimes(const std::vector<float>& freqs, float step, float total) {
    Samples s = Silence(total);
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        const float start = step * static_cast<float>(i);
        AddNote(s, {.start = start,
                    .length = total - start,
                    .freq = freqs[i],
                    .amp = 0.45f,
                    .attack = 0.003f,
                    .decay = 0.3f,
                    .release = 0.15f,
                    .partials = CHIME});
    }
    return s;
}

Samples Complete() {
    Samples s = Chimes({1046.50f, 1318.51f, 1567.98f, 2093.00f}, 0.08f, 1.05f);
    Finish(s);
    return s;
}

Samples Reset() {
    Samples s = Chimes({1567.98f, 1318.51f, 1046.50f, 783.99f}, 0.1f, 1.0f);
    Finish(s);
    return s;
}

Samples Appear() {
    const float total = 0.75f;
    Samples s = Silence(total);
    // With a 0.4 s attack and a 0.3 s release in 0.75 s, the whoosh is at full gain only from 0.40
    // to 0.45 s. Halfway through, its centre is about 1414 Hz.
    AddNoise(s, {.length = total,
                 .amp = 0.5f,
                 .attack = 0.4f,
                 .release = 0.3f,
                 .centre = 400.0f,
                 .centreEnd = 5000.0f,
                 .q = 2.5f,
                 .seed = 11});
    // Sparkles climb with the whoosh, on a pentatonic ladder so they never clash.
    const float ladder[] = {1318.51f, 1567.98f, 1760.00f, 2093.00f, 2349.32f,
                            2637.02f, 3135.96f, 3520.00f, 4186.01f};
    // Two draws per sparkle, first the start and then the loudness. An extra draw would shift all
    // later values.
    Noise jitter(23);
    for (int i = 0; i < 9; ++i) {
        // Starts are 60 ms apart and move by at most 12 ms, so neighbours keep their order and the
        // first cannot begin before 0.068 s.
        const float start = 0.08f + 0.06f * static_cast<float>(i) + 0.012f * jitter.Next();
        AddNote(s, {.start = start,
                    .length = std::min(0.18f, total - start),
                    .freq = ladder[i],
                    .amp = 0.16f + 0.04f * jitter.Next(),
                    .attack = 0.002f,
                    .decay = 0.045f,
                    .release = 0.03f,
                    .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.2f, 0.5f}}});
    }
    Finish(s, 0.7f);
    return s;
}

Samples Button() {
    Samples s = Silence(0.06f);
    AddNote(
        s,
        {.length = 0.06f, .freq = 1800.0f, .amp = 0.6f, .attack = 0.001f, .decay = 0.008f, .release = 0.01f});
    // An octave below the click and slower to decay, which gives it some body.
    AddNote(s, {.length = 0.06f,
                .freq = 900.0f,
                .amp = 0.35f,
                .attack = 0.001f,
                .decay = 0.015f,
                .release = 0.015f});
    AddNoise(s, {.length = 0.004f,
                 .amp = 0.3f,
                 .attack = 0.0005f,
                 .release = 0.003f,
                 .centre = 4000.0f,
                 .q = 1.5f,
                 .seed = 5});
    Finish(s, 0.7f);
    return s;
}

Samples Clear() {
    const float total = 1.5f;
    Samples s = Silence(total);
    const float pickup[] = {392.00f, 523.25f, 659.25f};
    // Each note lasts 0.14 s of its 0.15 s slot; the last ends at 0.44 s, just before the chord
    // enters at 0.45 s.
    for (int i = 0; i < 3; ++i) {
        AddNote(s, {.start = 0.15f * static_cast<float>(i),
                    .length = 0.14f,
                    .freq = pickup[i],
                    .amp = 0.4f,
                    .attack = 0.02f,
                    .decay = 0.5f,
                    .release = 0.04f,
                    .partials = BRASS});
    }
    // The held chord, the top note with a little vibrato, and a chime on the downbeat.
    const float chord[] = {523.25f, 659.25f, 783.99f};
    for (int i = 0; i < 3; ++i) {
        AddNote(s, {.start = 0.45f,
                    .length = total - 0.45f,
                    .freq = chord[i],
                    .amp = i == 2 ? 0.4f : 0.25f,
                    .attack = 0.025f,
                    .decay = 1.2f,
                    .release = 0.35f,
                    .vibratoHz = i == 2 ? 5.5f : 0.0f,
                    .vibratoDepth = i == 2 ? 0.004f : 0.0f,
                    .partials = BRASS});
    }
    AddNote(s, {.start = 0.45f,
                .length = total - 0.45f,
                .freq = 2093.00f,
                .amp = 0.2f,
                .attack = 0.003f,
                .decay = 0.35f,
                .release = 0.2f,
                .partials = CHIME});
    Finish(s);
    return s;
}

// The background loop: four bars of a calm I-vi-IV-V in C at 96 beats per minute, a soft bass,
// a held pad and a plucked arpeggio. Every note ends inside the loop, and each bar's notes start
// after the previous bar's have faded, so the end runs into the start without a click.
Samples Music() {
    // 0.625 s, which makes a bar 2.5 s and the loop 10 s.
    constexpr float BEAT = 60.0f / 96.0f;
    constexpr int BARS = 4;
    const float total = BEAT * 4.0f * BARS;
    Samples s = Silence(total);
    // Root, third and fifth of each bar's chord, an octave below middle C up.
    const float chords[BARS][3] = {{261.63f, 329.63f, 392.00f},
                                   {220.00f, 261.63f, 329.63f},
                                   {174.61f, 220.00f, 261.63f},
                                   {196.00f, 246.94f, 293.66f}};
    const std::vector<Partial> PAD = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.25f, 1.0f}, {3.0f, 0.08f, 1.0f}};
    const std::vector<Partial> PLUCK = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.3f, 0.5f}, {3.0f, 0.1f, 0.3f}};
    // Indexes into a bar's three chord notes, one for each half beat, so eight entries fill a bar.
    const int arpeggio[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < BARS; ++bar) {
        const float start = BEAT * 4.0f * static_cast<float>(bar);
        const float barLength = BEAT * 4.0f;
        // The bass: the chord's root an octave down, 130.8 Hz in the first bar.
        AddNote(s, {.start = start,
                    .length = barLength,
                    .freq = chords[bar][0] * 0.5f,
                    .amp = 0.22f,
                    .attack = 0.02f,
                    .decay = 1.2f,
                    .release = 0.3f,
                    .partials = PAD});
        for (int k = 0; k < 3; ++k)
            AddNote(s, {.start = start,
                        .length = barLength,
                        .freq = chords[bar][k],
                        .amp = 0.07f,
                        .attack = 0.4f,
                        .decay = 3.0f,
                        .release = 0.6f,
                        .vibratoHz = 4.0f,
                        .vibratoDepth = 0.002f,
                        .partials = PAD});
        for (int step = 0; step < 8; ++step) {
            const float noteStart = start + BEAT * 0.5f * static_cast<float>(step);
            // At 0.5625 s a pluck outlasts the 0.3125 s step and overlaps the next. Only the last
            // step of a bar is cut, to 0.3125 s, so that it ends with the bar. Steps 0 and 4 are
            // louder, marking beats one and three.
            AddNote(s, {.start = noteStart,
                        .length = std::min(BEAT * 0.9f, start + barLength - noteStart),
                        .freq = chords[bar][arpeggio[step]] * 2.0f,
                        .amp = step % 4 == 0 ? 0.16f : 0.11f,
                        .attack = 0.003f,
                        .decay = 0.18f,
                        .release = 0.08f,
                        .partials = PLUCK});
        }
    }
    Finish(s, 0.6f);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_sounds <generated-assets-dir>\n");
        return 1;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    // With an error code, a failure comes back here instead of being thrown. A directory that
    // already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Holds a function rather than finished samples, so each sound is built only when its turn
    // comes to be written.
    struct Sound {
        const char* name;
        Samples (*make)();
    };
    const Sound sounds[] = {{"Collect", Collect},   {"Payment", Payment}, {"Full", Full},
                            {"Complete", Complete}, {"Appear", Appear},   {"Button", Button},
                            {"Reset", Reset},       {"Clear", Clear},     {"Music", Music}};
    for (const Sound& sound : sounds) {
        const std::filesystem::path path = dir / (std::string(sound.name) + ".wav");
        // The first failure ends the run with exit code 1; files already written stay.
        if (!WriteWav(path, sound.make())) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
