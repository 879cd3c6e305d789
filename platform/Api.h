#pragma once
// Everything is built with hidden visibility; the platform library exports
// exactly what is marked PLAT_API, and plug-ins export only their entry points.
#define PLAT_API __attribute__((visibility("default")))
#define QV_EXPORT extern "C" __attribute__((visibility("default")))
