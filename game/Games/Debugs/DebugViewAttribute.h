#pragma once
// Marks a field to be shown in the editor's inspector while debugging. Nothing reads it at run
// time; it says to the reader that the field is there to be watched.

namespace Games::Debugs {

class DebugViewAttribute {};

} // namespace Games::Debugs
