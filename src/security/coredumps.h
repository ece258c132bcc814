#pragma once

// A core dump of a running Quillory would hold the unlock password and every record in plain
// text, in a file anyone with the dump could read.
namespace CoreDumps {

constexpr const char* AllowVariable = "QUILLORY_ALLOW_CORE_DUMPS";

// Makes this process leave no core dump and refuse to be traced by the user's other programs,
// unless QUILLORY_ALLOW_CORE_DUMPS=1 is set for debugging. Called first thing in main(). True when
// dumps are off.
bool turnOffUnlessAllowed();

} // namespace CoreDumps
