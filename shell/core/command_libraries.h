// The command libraries linked into the shell, in their registration order.
#pragma once

// Adds each library's messages and registers its commands; a library whose
// package cannot be added registers nothing and the others go on.
void ConstructCommandLibraries();
// Removes the libraries' packages and frees the registry.
void DestructCommandLibraries();
