// Stand-ins for the zlib functions the framework's core module refers to (its GZIP streams), for
// the arm64 cross build of the auto-setting's calculation: Debian's cross packages bring the C and
// C++ runtimes for arm64 but no arm64 zlib. Nothing the calculation or its tests do compresses or
// decompresses; should anything try, every call fails as zlib fails on a broken stream.

#include <zlib.h> // declares them extern "C"

int deflateInit2_(z_streamp, int, int, int, int, int, const char*, int)
{
    return Z_STREAM_ERROR;
}

int deflate(z_streamp, int)
{
    return Z_STREAM_ERROR;
}

int deflateParams(z_streamp, int, int)
{
    return Z_STREAM_ERROR;
}

int deflateEnd(z_streamp)
{
    return Z_STREAM_ERROR;
}

int inflateInit2_(z_streamp, int, const char*, int)
{
    return Z_STREAM_ERROR;
}

int inflate(z_streamp, int)
{
    return Z_STREAM_ERROR;
}

int inflateEnd(z_streamp)
{
    return Z_STREAM_ERROR;
}

uLong crc32(uLong crc, const Bytef*, uInt)
{
    return crc;
}
