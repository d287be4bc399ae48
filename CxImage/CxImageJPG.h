/*
 * Declares the JPEG decoder, the EXIF reader nested in it, and the EXIFINFO record that the reader
 * fills in. The decoder keeps its own EXIFINFO, which GetExifInfo hands out read-only, and may
 * hold a CxExifInfo. The reader collects up to MAX_SECTIONS segments in Sections, which
 * SectionsRead counts. If a read fails, GetLastError returns its text.
 */
#pragma once
#include "CxImage/CxImage.h"

// What the EXIF reader takes from a JPEG file.
struct EXIFINFO {
  char Version[5];
  char CameraMake[32];
  char CameraModel[40];
  char DateTime[20];
  int32_t Height, Width;
  int32_t Orientation;
  int32_t IsColor;
  int32_t Process;
  int32_t FlashUsed;
  float FocalLength;
  float ExposureTime;
  float ApertureFNumber;
  float Distance;
  float CCDWidth;
  float ExposureBias;
  int32_t Whitebalance;
  int32_t MeteringMode;
  int32_t ExposureProgram;
  int32_t ISOequivalent;
  int32_t CompressionLevel;
  float FocalplaneXRes;
  float FocalplaneYRes;
  float FocalplaneUnits;
  float Xresolution;
  float Yresolution;
  float ResolutionUnit;
  float Brightness;
  char Comments[1000];
  // ThumbnailSize gives how many bytes follow this pointer. The pointer is const, so nothing can
  // write through it.
  const uint8_t* ThumbnailPointer;
  int32_t ThumbnailSize;
  bool IsExif;
};

// JPEG pictures, through libjpeg; the resolution comes from the EXIF block when there is one.
class CxImageJPG : public CxImage {
 public:
  CxImageJPG();
  ~CxImageJPG() override;
  bool Decode(CxFile* hFile);
  bool DecodeExif(CxFile* hFile);
  const EXIFINFO& GetExifInfo() const { return m_exifinfo; }

  // Reads the segments before the picture data and the EXIF block among them.
  class CxExifInfo {
   public:
    explicit CxExifInfo(EXIFINFO* info = nullptr);
    ~CxExifInfo();
    // Copying is refused because Sections holds raw Data pointers, and a copy would share them
    // with the original.
    CxExifInfo(const CxExifInfo&) = delete;
    CxExifInfo& operator=(const CxExifInfo&) = delete;
    bool DecodeExif(CxFile* hFile, int nReadMode = 1);
    const char* GetLastError() const { return m_szLastError; }
    int SectionCount() const { return SectionsRead; }

   private:
    struct Section {
      uint8_t* Data;
      int Type;
      uint32_t Size;
    };
    // Sets the size of the Sections array. SectionsRead, which SectionCount reports, says how many
    // entries are in use.
    static constexpr int MAX_SECTIONS = 20;
    bool ProcessExif(const uint8_t* CharBuf, uint32_t length);
    // depth is passed in along with the directory, so each nested call knows how deep it is.
    bool ProcessExifDir(const uint8_t* DirStart, const uint8_t* OffsetBase, uint32_t ExifLength,
                        int depth);
    void ProcessCOM(const uint8_t* Data, uint32_t length);
    void ProcessSOFn(const uint8_t* Data, int marker);
    int Get16u(const void* Short) const;
    int32_t Get32s(const void* Long) const;
    uint32_t Get32u(const void* Long) const;
    double ConvertAnyFormat(const void* ValuePtr, int Format) const;
    void FreeSections();

    EXIFINFO* m_exifinfo;
    char m_szLastError[256];
    int ExifImageWidth = 0;
    // Starts false for every new reader. Get16u, Get32s and Get32u belong to the same reader.
    bool MotorolaOrder = false;
    Section Sections[MAX_SECTIONS] = {};
    int SectionsRead = 0;
    bool freeinfo;
    // Has room for 32 values. m_dirsSeen counts how many of them are filled.
    uint64_t m_dirSeen[32] = {};
    int m_dirsSeen = 0;
  };

 private:
  // Starts null, so a decoder that never reads EXIF holds no reader.
  CxExifInfo* m_exif = nullptr;
  // GetExifInfo returns a reference to this field, so the reference is good only while the decoder
  // lives.
  EXIFINFO m_exifinfo;
  uint8_t m_nDither = 0;
};
