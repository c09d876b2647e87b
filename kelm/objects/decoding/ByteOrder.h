/*
 * Assembles 16-bit and 32-bit integers from single bytes in little- or big-endian order, so
 * neither the machine's byte order nor the pointer's alignment matters.
 */
#pragma once

#include <QtGlobal>

namespace Kelm {

inline quint32 le16(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8); }
inline quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }
inline quint32 be16(const uchar* p) { return (quint32(p[0]) << 8) | quint32(p[1]); }
inline quint32 be32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]); }

} // namespace Kelm
