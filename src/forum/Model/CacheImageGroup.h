/*
 * Holds two shared pictures and carries both through an archive; either may be null, as both start
 * that way and the setters accept null.
 */
#pragma once

#include "forum/Model/CacheImage.h"

#include <memory>

// A pair of page pictures shown side by side.
class CacheImageGroup : public Coding {
    MOLAN_CODING_CLASS(CacheImageGroup)
public:
    CacheImageGroup() = default;
    ~CacheImageGroup() override = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    std::shared_ptr<CacheImage> img1() const { return m_img1; }
    void setImg1(const std::shared_ptr<CacheImage> &image) { m_img1 = image; }
    std::shared_ptr<CacheImage> img2() const { return m_img2; }
    void setImg2(const std::shared_ptr<CacheImage> &image) { m_img2 = image; }

private:
    // Shared with whoever set it, so a later change to that picture shows here too.
    std::shared_ptr<CacheImage> m_img1;
    std::shared_ptr<CacheImage> m_img2;
};
