/*
 * Holds the one link pointer that the setter replaces and the getter returns.
 */
#include "shell/core/redirection_link.h"

namespace {

constinit const REDIRECTION_LINK* gRedirection = nullptr;

}  // namespace

void SetRedirectionLink(const REDIRECTION_LINK* Link) { gRedirection = Link; }

const REDIRECTION_LINK* GetRedirectionLink() { return gRedirection; }
