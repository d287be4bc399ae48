#pragma once
#include <cstdio>

#include "CxImage/CxFile.h"

// A CxFile over a C stream. A stream handed in stays the caller's: only a stream this object opened
// itself would be closed by it.
class CxIOFile : public CxFile {
 public:
  explicit CxIOFile(std::FILE* fp = nullptr) : m_fp(fp), m_bCloseFile(fp == nullptr) {}
  ~CxIOFile() override { Close(); }

  bool Close() override;
  size_t Read(void* buffer, size_t size, size_t count) override;
  size_t Write(const void* buffer, size_t size, size_t count) override;
  bool Seek(int32_t offset, int origin) override;
  int32_t Tell() override;
  int32_t Size() override;
  bool Flush() override;
  bool Eof() override;
  int32_t Error() override;
  int32_t GetC() override;

 private:
  std::FILE* m_fp;
  bool m_bCloseFile;
};
