// Marks the library's two entry points for export; everything else stays hidden.
#pragma once

#if defined(_WIN32)
#define VM_EXPORT __declspec(dllexport)
#else
#define VM_EXPORT __attribute__((visibility("default")))
#endif
