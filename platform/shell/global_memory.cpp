// KERNEL32's global memory, as far as the clipboard needs it: GlobalAlloc,
// GlobalLock, GlobalUnlock, GlobalSize and GlobalFree.
//
// Blocks live in a table keyed by handle, so a stale or made-up handle is
// looked up and refused, never dereferenced. A GMEM_FIXED block's handle is
// its address, as on Windows; a GMEM_MOVEABLE block's handle is a number with
// bit 2 set, which no (16-byte aligned) block address has, and GlobalLock
// gives its address. Blocks never move. Depends on api/shell.h.
#include <cstdint>
#include <map>
#include <memory>

#include "api/shell.h"

namespace {

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  SIZE_T size;
  bool moveable;
  unsigned locks;
};

struct GlobalRecord {
  std::map<uintptr_t, Block> blocks;
  uintptr_t nextMoveable = 1;
};

GlobalRecord& Globals() {
  static GlobalRecord record;
  return record;
}

constexpr uintptr_t MOVEABLE_TAG = 0x4;

// Windows refuses what it cannot commit; far less is asked of this layer.
constexpr SIZE_T MAX_GLOBAL_BYTES = SIZE_T{1} << 31;

Block* Find(HGLOBAL handle) {
  auto it = Globals().blocks.find(reinterpret_cast<uintptr_t>(handle));
  return it != Globals().blocks.end() ? &it->second : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (dwBytes > MAX_GLOBAL_BYTES) {
    return nullptr;
  }
  Block block;
  block.bytes.reset((uFlags & GMEM_ZEROINIT) != 0 ? new unsigned char[dwBytes + 1]()
                                                  : new unsigned char[dwBytes + 1]);
  block.size = dwBytes;
  block.moveable = (uFlags & GMEM_MOVEABLE) != 0;
  block.locks = 0;
  GlobalRecord& g = Globals();
  uintptr_t key = block.moveable ? (g.nextMoveable++ << 4) | MOVEABLE_TAG
                                 : reinterpret_cast<uintptr_t>(block.bytes.get());
  g.blocks.emplace(key, std::move(block));
  return reinterpret_cast<HGLOBAL>(key);
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Block* block = Find(hMem);
  if (block == nullptr) {
    return nullptr;
  }
  if (block->moveable) {
    if (block->size == 0) {
      return nullptr;  // a moveable block of no bytes has no memory to lock
    }
    ++block->locks;
  }
  return block->bytes.get();
}

// A fixed block is never locked, and unlocking it says it still is, as on
// Windows.
BOOL GlobalUnlock(HGLOBAL hMem) {
  Block* block = Find(hMem);
  if (block != nullptr && !block->moveable) {
    return TRUE;
  }
  if (block == nullptr || block->locks == 0) {
    return FALSE;
  }
  --block->locks;
  return block->locks != 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Block* block = Find(hMem);
  return block != nullptr ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  auto it = Globals().blocks.find(reinterpret_cast<uintptr_t>(hMem));
  if (it == Globals().blocks.end()) {
    return hMem;
  }
  Globals().blocks.erase(it);
  return nullptr;
}
