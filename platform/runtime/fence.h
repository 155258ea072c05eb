// Included last by image code: keeps the host C++ library out of the images.
#pragma once

#pragma GCC poison std
