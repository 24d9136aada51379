// A disc image's file read from disk a megabyte at a time: libisofs' own file streams read
// one 2 KiB block per system call, which made a large image cost several times a copy.
#pragma once

#include <sys/types.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct iso_stream;

// A stream of the file at path (kept), of the given size as the image records it; serial
// tells it apart from every other stream of the image. Its reference goes to the caller;
// NULL when memory runs out.
struct iso_stream* dubrel_iso_file_stream(const char* path, off_t size, ino_t serial);

#ifdef __cplusplus
}
#endif
