/*
 * Finds the centre nearest to a byte colour by comparing squared distances in single precision.
 * assign() spreads the centres over three padded float planes, one per byte, and nearest() and
 * minDistance() scan those planes, eight centres at a time where the processor has AVX2 and FMA
 * and one at a time elsewhere. Both paths give the same answer, because the distances are exact
 * integers and ties go to the lowest index.
 */
#include "graphcut/ColourSearch.h"

#include <cfloat>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Compiles the AVX2 variants in; whether they are used is decided at run time by haveAvx2().
#define GRAPHCUT_X86 1
#endif

namespace graphcut {

namespace {

// Padding centres sit so far away that no byte colour is ever nearer to them than to a real centre.
constexpr float kFar = 1.0e6f;

// Padding entries are scanned like real centres but lie about 3e12 away, while a real squared
// distance is at most 3 * 255 * 255 = 195,075, so they cannot win. The strict comparison keeps the
// lowest index on a tie.
unsigned nearestPortable(const float* p0, const float* p1, const float* p2, int padded,
                         const unsigned char* c, int* index)
{
    float best = FLT_MAX;
    int bestIndex = 0;
    const float b = c[0], g = c[1], r = c[2];
    for (int k = 0; k < padded; ++k) {
        const float d0 = b - p0[k], d1 = g - p1[k], d2 = r - p2[k];
        const float d = d0 * d0 + d1 * d1 + d2 * d2;
        if (d < best) {
            best = d;
            bestIndex = k;
        }
    }
    *index = bestIndex;
    return unsigned(best);
}

unsigned minPortable(const float* p0, const float* p1, const float* p2, int padded, const unsigned char* c)
{
    float best = FLT_MAX;
    const float b = c[0], g = c[1], r = c[2];
    for (int k = 0; k < padded; ++k) {
        const float d0 = b - p0[k], d1 = g - p1[k], d2 = r - p2[k];
        const float d = d0 * d0 + d1 * d1 + d2 * d2;
        best = d < best ? d : best;
    }
    return unsigned(best);
}

#ifdef GRAPHCUT_X86
// The target attribute lets this one function use AVX2 and FMA without building the whole file for
// them, so it may be called only after haveAvx2() said yes. The aligned loads need each plane to
// start on a 32-byte boundary and padded to be a multiple of 8.
__attribute__((target("avx2,fma"))) unsigned nearestAvx2(const float* p0, const float* p1, const float* p2,
                                                         int padded, const unsigned char* c, int* index)
{
    const __m256 b = _mm256_set1_ps(c[0]), g = _mm256_set1_ps(c[1]), r = _mm256_set1_ps(c[2]);
    __m256 best = _mm256_set1_ps(FLT_MAX);
    __m256i bestIndex = _mm256_setzero_si256();
    __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i step = _mm256_set1_epi32(8);
    for (int k = 0; k < padded; k += 8) {
        const __m256 d0 = _mm256_sub_ps(b, _mm256_load_ps(p0 + k));
        const __m256 d1 = _mm256_sub_ps(g, _mm256_load_ps(p1 + k));
        const __m256 d2 = _mm256_sub_ps(r, _mm256_load_ps(p2 + k));
        const __m256 d = _mm256_fmadd_ps(d0, d0, _mm256_fmadd_ps(d1, d1, _mm256_mul_ps(d2, d2)));
        // Strictly smaller only: within a lane the earlier (lower) index keeps a tie.
        const __m256 smaller = _mm256_cmp_ps(d, best, _CMP_LT_OQ);
        best = _mm256_blendv_ps(best, d, smaller);
        bestIndex = _mm256_blendv_epi8(bestIndex, lane, _mm256_castps_si256(smaller));
        lane = _mm256_add_epi32(lane, step);
    }
    alignas(32) float bv[8];
    alignas(32) int bi[8];
    _mm256_store_ps(bv, best);
    _mm256_store_si256(reinterpret_cast<__m256i*>(bi), bestIndex);
    float m = bv[0];
    int mi = bi[0];
    // Lane l has seen centres l, l + 8, l + 16 and so on, so lane order is not index order. If
    // centres 3 and 9 are equally near, lane 1 offers 9 first and lane 3 then replaces it with 3
    // through the index test.
    for (int l = 1; l < 8; ++l) {
        if (bv[l] < m || (bv[l] == m && bi[l] < mi)) {
            m = bv[l];
            mi = bi[l];
        }
    }
    *index = mi;
    return unsigned(m);
}

__attribute__((target("avx2,fma"))) unsigned minAvx2(const float* p0, const float* p1, const float* p2,
                                                     int padded, const unsigned char* c)
{
    const __m256 b = _mm256_set1_ps(c[0]), g = _mm256_set1_ps(c[1]), r = _mm256_set1_ps(c[2]);
    __m256 best = _mm256_set1_ps(FLT_MAX);
    for (int k = 0; k < padded; k += 8) {
        const __m256 d0 = _mm256_sub_ps(b, _mm256_load_ps(p0 + k));
        const __m256 d1 = _mm256_sub_ps(g, _mm256_load_ps(p1 + k));
        const __m256 d2 = _mm256_sub_ps(r, _mm256_load_ps(p2 + k));
        best = _mm256_min_ps(best, _mm256_fmadd_ps(d0, d0, _mm256_fmadd_ps(d1, d1, _mm256_mul_ps(d2, d2))));
    }
    // Folds eight lanes to four, then two, then one, taking the smaller value each time.
    __m128 m = _mm_min_ps(_mm256_castps256_ps128(best), _mm256_extractf128_ps(best, 1));
    m = _mm_min_ps(m, _mm_movehl_ps(m, m));
    m = _mm_min_ss(m, _mm_shuffle_ps(m, m, 1));
    return unsigned(_mm_cvtss_f32(m));
}

// The processor is asked once; later calls, from several threads too, read the stored answer.
bool haveAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return yes;
}
#endif

} // namespace

// Ten centres give m_padded = 16 and 3 * 16 + 8 = 56 floats. Because m_padded is a multiple of 8,
// aligning the first plane aligns the other two as well. Refilling the whole vector with kFar also
// wipes centres left from an earlier, larger set.
void CentreSet::assign(const unsigned char* centres, int k)
{
    m_count = k;
    m_padded = (k + 7) & ~7;
    m_planes.assign(std::size_t(m_padded) * 3 + 8, kFar);
    // Taken after the vector has its final size, since a reallocation moves the data and may
    // change the alignment offset.
    float* base = alignedBase();
    for (int j = 0; j < k; ++j) {
        base[j] = centres[3 * j];
        base[m_padded + j] = centres[3 * j + 1];
        base[2 * m_padded + j] = centres[3 * j + 2];
    }
}

unsigned CentreSet::nearest(const unsigned char* colour, int* index) const
{
    const float* base = alignedBase();
#ifdef GRAPHCUT_X86
    if (haveAvx2())
        return nearestAvx2(base, base + m_padded, base + 2 * m_padded, m_padded, colour, index);
#endif
    return nearestPortable(base, base + m_padded, base + 2 * m_padded, m_padded, colour, index);
}

unsigned CentreSet::minDistance(const unsigned char* colour) const
{
    // Without centres the scan would end with FLT_MAX, which does not fit an unsigned, so this
    // case is answered beforehand.
    if (m_count == 0)
        return 4294967295u;
    const float* base = alignedBase();
#ifdef GRAPHCUT_X86
    if (haveAvx2())
        return minAvx2(base, base + m_padded, base + 2 * m_padded, m_padded, colour);
#endif
    return minPortable(base, base + m_padded, base + 2 * m_padded, m_padded, colour);
}

} // namespace graphcut
