/*
 * Abstract byte stream with stdio-style calls that every decoder reads through; PutC is built on
 * Write, and each other operation is left to the concrete stream.
 */
#pragma once
#include <cstddef>
#include <cstdint>

// The byte stream every decoder reads through.
class CxFile {
 public:
  virtual ~CxFile() = default;
  virtual bool Close() = 0;
  virtual size_t Read(void* buffer, size_t size, size_t count) = 0;
  virtual size_t Write(const void* buffer, size_t size, size_t count) = 0;
  virtual bool Seek(int32_t offset, int origin) = 0;
  virtual int32_t Tell() = 0;
  virtual int32_t Size() = 0;
  virtual bool Flush() = 0;
  virtual bool Eof() = 0;
  virtual int32_t Error() = 0;
  virtual bool PutC(unsigned char c) { return Write(&c, 1, 1) == 1; }
  virtual int32_t GetC() = 0;
};
