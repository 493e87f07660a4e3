// The recorded-session reader (--replay FILE): whatever the bytes, it either refuses them with one
// line naming the file, or gives frames within the reader's limits that read back the same once
// written out again.
#include "FuzzSupport.h"
#include "Tools/SessionFile.h"

#include <cstdlib>

using Tools::SessionFile;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SessionFile session;
    std::string error;
    // The input is parsed under a made-up file name so that a refusal can be checked: the error
    // has to begin with that name (rfind from position 0 tests only the prefix) and stay on one
    // line.
    if (!SessionFile::Parse(Fuzz::Text(data, size), "fuzz.jsonl", session, error)) {
        if (error.rfind("fuzz.jsonl: ", 0) != 0 || error.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    // Rebuilds the text in reading order: header, frames, then the end line if there was a report.
    std::string again = SessionFile::HeaderLine(session.header).dump() + "\n";
    long long index = 0;
    for (const SessionFile::Frame& frame : session.frames) {
        if (frame.touches.size() > SessionFile::MAX_TOUCHES || frame.keys.size() > SessionFile::MAX_KEYS)
            std::abort();
        for (const std::string& key : frame.keys)
            if (key.empty() || key.size() > SessionFile::MAX_KEY_NAME)
                std::abort();
        // Frames are numbered from 0, so after the loop index equals the frame count: three frames
        // get 0, 1 and 2, and EndLine gets 3.
        again += SessionFile::FrameLine(index++, frame).dump() + "\n";
    }
    if (session.report)
        again += SessionFile::EndLine(index, *session.report).dump() + "\n";
    SessionFile read;
    // Only the rewritten text must have a cutLine of 0; the input's own value is not checked.
    if (!SessionFile::Parse(again, "again.jsonl", read, error) ||
        read.frames.size() != session.frames.size() || read.report != session.report || read.cutLine != 0 ||
        read.header.seed != session.header.seed || read.header.save != session.header.save)
        std::abort();
    // Equal frame counts were established above, so one index suits both lists.
    for (size_t i = 0; i < read.frames.size(); ++i)
        if (read.frames[i].back != session.frames[i].back || read.frames[i].keys != session.frames[i].keys ||
            read.frames[i].touches.size() != session.frames[i].touches.size())
            std::abort();
    return 0;
}
