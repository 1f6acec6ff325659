#pragma once

// Which program a shared window is built for. The two editions lay out the Add Site and search
// dialogs differently and accept different file name endings; everything else they share.
enum class Edition { Full, Lite };
