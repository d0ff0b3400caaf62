// The program's name and version as shown to the user.
#pragma once

namespace lx {
inline constexpr char kProgramName[] = "Tallowin";
inline constexpr char kVersionNumber[] = "1.1";
inline constexpr char kVersionText[] = "Tallowin 1.1"; // the two above
} // namespace lx
