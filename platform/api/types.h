// Basic Win32 types, handles and macros for the non-Windows build, written
// from the public API documentation. Sizes follow 64-bit Windows (LLP64):
// LONG and DWORD are 32 bits, pointer-sized types are 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

// Aliases Win32 names to fixed-width integers so the API headers compile unchanged; handles become
// distinct pointer types, and macros split and pack the 16-bit halves of message parameters and
// resource ids.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
// HANDLE and HGLOBAL are plain void pointers, so they convert freely, unlike the declared handle
// types below.
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef ULONG_PTR SIZE_T;
typedef void* HGDIOBJ;

#define TRUE 1
#define FALSE 0

// Each handle points to its own never-defined struct, so mixing, say, an HDC and an HWND fails to
// compile without a cast.
#define KZ_DECLARE_HANDLE(name) \
  struct name##__;              \
  typedef struct name##__* name

KZ_DECLARE_HANDLE(HWND);
KZ_DECLARE_HANDLE(HINSTANCE);
KZ_DECLARE_HANDLE(HDC);
KZ_DECLARE_HANDLE(HPEN);
KZ_DECLARE_HANDLE(HBRUSH);
KZ_DECLARE_HANDLE(HFONT);
KZ_DECLARE_HANDLE(HBITMAP);
KZ_DECLARE_HANDLE(HMENU);
KZ_DECLARE_HANDLE(HICON);
// HCURSOR and HMODULE are aliases, interchangeable with HICON and HINSTANCE.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | (((WORD)((BYTE)(b))) << 8)))
// Each half is cut to 16 bits first: MAKELONG(1, 2) gives 0x00020001.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | (((DWORD)((WORD)(b))) << 16)))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast through SHORT restores the sign of a coordinate: a low word of 0xFFFF gives -1, where
// LOWORD gives 65535.
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))
// The id is cut to a WORD, so 0x10065 becomes 0x65, which IS_INTRESOURCE then accepts.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
