// Whether a test may measure a process's memory: not under the address
// sanitizer, whose shadow memory would swamp what is measured.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZEP_MEMORY_MEASURABLE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEP_MEMORY_MEASURABLE 0
#endif
#endif
#ifndef ZEP_MEMORY_MEASURABLE
#define ZEP_MEMORY_MEASURABLE 1
#endif
