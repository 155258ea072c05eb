#include "lantern/engine.h"

#include "lantern/messages.h"
#include "platform/runtime/pool.h"

constinit ENGINE gEngine = {};

void ReleaseLastResult() {
  if (gEngine.ResultBuffer != nullptr) {
    if (gEngine.ResultBufferSecret) SecureZeroMem(gEngine.ResultBuffer, gEngine.ResultBufferSize);
    FreePool(gEngine.ResultBuffer);
  }
  gEngine.ResultBuffer = nullptr;
  gEngine.ResultBufferSize = 0;
  gEngine.ResultBufferSecret = false;
  // The browser has taken the password by now; it must not stay readable in
  // the form's package.
  if (gEngine.SecretStringId != 0 && gLanternHiiString != nullptr) {
    POOL_PTR<CHAR8> Language(FormLanguage(gEngine.SecretStringHandle));
    if (Language) {
      (void)gLanternHiiString->SetString(gLanternHiiString, gEngine.SecretStringHandle, gEngine.SecretStringId,
                                         Language.Get(), u"", nullptr);
    }
  }
  gEngine.SecretStringHandle = nullptr;
  gEngine.SecretStringId = 0;
}
