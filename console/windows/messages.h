// The messages of the Windows console (console/message.h): UTF-16 to a
// console, UTF-8 to a pipe or a file. Named by the backend's descriptor.
#pragma once

struct Console_Messages;

const Console_Messages* Windows_Messages();
