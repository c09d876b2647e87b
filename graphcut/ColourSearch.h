#pragma once
// Exact nearest-centre search over a set of three-byte colours, vectorised.
// Squared distances of byte colours are integers below 2^18, so single-precision arithmetic (fused or
// not) computes them exactly; the results equal the plain integer loop's, ties included.

#include <cstdint>
#include <vector>

namespace graphcut {

class CentreSet
{
public:
    // centres: k colours of three bytes each, consecutive.
    void assign(const unsigned char* centres, int k);
    int size() const { return m_count; }

    // Smallest squared distance from colour to a centre; *index gets the lowest index that has it.
    // Needs at least one centre.
    unsigned nearest(const unsigned char* colour, int* index) const;
    // Smallest squared distance only; 4,294,967,295 without centres.
    unsigned minDistance(const unsigned char* colour) const;

private:
    // The planes start on a 32-byte boundary inside the vector (it holds 8 floats of slack for that).
    const float* alignedBase() const
    {
        const auto p = reinterpret_cast<std::uintptr_t>(m_planes.data());
        return reinterpret_cast<const float*>((p + 31) & ~std::uintptr_t(31));
    }
    float* alignedBase() { return const_cast<float*>(static_cast<const CentreSet*>(this)->alignedBase()); }

    // Three planes (first, second, third byte), each padded to a multiple of 8 with a far value.
    std::vector<float> m_planes;
    int m_count = 0;
    int m_padded = 0;
};

} // namespace graphcut
