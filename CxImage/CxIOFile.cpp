/*
 * Implements the stream over a C FILE pointer: each call forwards to the matching stdio function
 * and, with no stream attached, returns a failure value instead. Positions and sizes are narrowed
 * to 32 bits and answer -1 when out of range.
 */
#include "CxImage/CxIOFile.h"

#include <climits>

bool CxIOFile::Close() {
  // A stream that was handed in is left open and Close still reports success, so the caller keeps
  // owning it.
  if (!m_fp || !m_bCloseFile) return true;
  int r = std::fclose(m_fp);
  m_fp = nullptr;
  return r == 0;
}

size_t CxIOFile::Read(void* buffer, size_t size, size_t count) {
  return m_fp ? std::fread(buffer, size, count, m_fp) : 0;
}

size_t CxIOFile::Write(const void* buffer, size_t size, size_t count) {
  return m_fp ? std::fwrite(buffer, size, count, m_fp) : 0;
}

bool CxIOFile::Seek(int32_t offset, int origin) {
  return m_fp && std::fseek(m_fp, offset, origin) == 0;
}

// Positions and sizes are 32-bit; a stream beyond 2 GiB answers -1, which the callers refuse.
int32_t CxIOFile::Tell() {
  if (!m_fp) return 0;
  long pos = std::ftell(m_fp);
  return (pos < 0 || pos > INT32_MAX) ? -1 : static_cast<int32_t>(pos);
}

int32_t CxIOFile::Size() {
  if (!m_fp) return -1;
  long pos = std::ftell(m_fp);
  if (pos < 0) return -1;
  // Size moves to the end to measure and then returns to the saved position, so a reader's place
  // is kept.
  if (std::fseek(m_fp, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(m_fp);
  std::fseek(m_fp, pos, SEEK_SET);
  return (size < 0 || size > INT32_MAX) ? -1 : static_cast<int32_t>(size);
}

bool CxIOFile::Flush() { return m_fp && std::fflush(m_fp) == 0; }

bool CxIOFile::Eof() { return m_fp ? std::feof(m_fp) != 0 : true; }

int32_t CxIOFile::Error() { return m_fp ? std::ferror(m_fp) : -1; }

int32_t CxIOFile::GetC() { return m_fp ? std::getc(m_fp) : -1; }
