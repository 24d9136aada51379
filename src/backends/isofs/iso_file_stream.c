/* A stream libisofs reads a disc image's file from, through a large stdio buffer. In C:
   libisofs declares a stream's layout for C only. */
#include "backends/isofs/iso_file_stream.h"

#include <sys/stat.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

/* Distinct from the identifiers of libisofs' own file systems, so that no stream of ours is
   taken for one of theirs (and its contents written once for both). */
enum { kFsId = 0x64756272 };
enum { kBufferBytes = 1 << 20 };

struct TFileStream {
  char* path;
  off_t size;
  ino_t serial;
  FILE* file;
  char* buffer;
};

static int Open(IsoStream* stream) {
  struct TFileStream* data = stream->data;
  if (data->file) return ISO_FILE_ALREADY_OPENED;
  data->file = fopen(data->path, "rb");
  if (!data->file) return ISO_FILE_ERROR;
  data->buffer = malloc(kBufferBytes);
  if (data->buffer) setvbuf(data->file, data->buffer, _IOFBF, kBufferBytes);
  struct stat info;
  if (fstat(fileno(data->file), &info) != 0) return 1;
  /* libisofs pads or cuts a file that changed since it was added, as these codes ask. */
  return info.st_size > data->size ? 2 : info.st_size < data->size ? 3 : 1;
}

static int Close(IsoStream* stream) {
  struct TFileStream* data = stream->data;
  if (!data->file) return ISO_FILE_NOT_OPENED;
  fclose(data->file);
  data->file = NULL;
  free(data->buffer);
  data->buffer = NULL;
  return 1;
}

static off_t GetSize(IsoStream* stream) { return ((struct TFileStream*)stream->data)->size; }

static int Read(IsoStream* stream, void* buf, size_t count) {
  struct TFileStream* data = stream->data;
  if (!data->file) return ISO_FILE_NOT_OPENED;
  size_t got = fread(buf, 1, count, data->file);
  if (got < count && ferror(data->file)) return ISO_FILE_READ_ERROR;
  return (int)got;
}

static int IsRepeatable(IsoStream* stream) {
  (void)stream;
  return 1;
}

static void GetId(IsoStream* stream, unsigned int* fs_id, dev_t* dev_id, ino_t* ino_id) {
  *fs_id = kFsId;
  *dev_id = 0;
  *ino_id = ((struct TFileStream*)stream->data)->serial;
}

static void Free(IsoStream* stream) {
  struct TFileStream* data = stream->data;
  if (data->file) Close(stream);
  free(data->path);
  free(data);
}

/* Version 0: none of the later members. */
static IsoStreamIface kClass = {.version = 0,
                                .type = "user",
                                .open = Open,
                                .close = Close,
                                .get_size = GetSize,
                                .read = Read,
                                .is_repeatable = IsRepeatable,
                                .get_id = GetId,
                                .free = Free};

struct iso_stream* dubrel_iso_file_stream(const char* path, off_t size, ino_t serial) {
  IsoStream* stream = malloc(sizeof *stream);
  struct TFileStream* data = calloc(1, sizeof *data);
  char* copy = malloc(strlen(path) + 1);
  if (!stream || !data || !copy) {
    free(stream);
    free(data);
    free(copy);
    return NULL;
  }
  strcpy(copy, path);
  data->path = copy;
  data->size = size;
  data->serial = serial;
  stream->class = &kClass;
  stream->refcount = 1;
  stream->data = data;
  return stream;
}
