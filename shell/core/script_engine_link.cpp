/*
 * Holds the single link pointer; both query functions test it before calling through, so they also
 * work before any engine has been linked.
 */
#include "shell/core/script_engine_link.h"

namespace {

constinit const SCRIPT_ENGINE_LINK* gScriptEngine = nullptr;

}  // namespace

void SetScriptEngineLink(const SCRIPT_ENGINE_LINK* Link) { gScriptEngine = Link; }

const SCRIPT_ENGINE_LINK* GetScriptEngineLink() { return gScriptEngine; }

BOOLEAN IsScriptRunning() { return gScriptEngine != nullptr && gScriptEngine->IsScriptRunning(); }

UINTN CurrentScriptLineNumber() { return gScriptEngine != nullptr ? gScriptEngine->CurrentLineNumber() : 0; }
