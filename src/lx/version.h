// The program's name and version as shown to the user.
#pragma once

namespace lx {
inline constexpr char kProgramName[] = "Tallowin";
inline constexpr char kVersionText[] = "Tallowin 1.1";
} // namespace lx
