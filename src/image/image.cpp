#include "image/image.h"

#include <atomic>
#include <mutex>

#include "image/dummy_image_data.h"
#include "image/sdl_image_data.h"
#include "ruk/base/array.h"
#include "ruk/base/assert.h"
#include "ruk/base/hash.h"
#include "ruk/base/log.h"

namespace ruk
{

namespace
{

struct LoaderNode
{
    ImageLoaderFactory factory;
    LoaderNode *next;
    int32_t priority;
};

// Zero-initialised before any constructor runs, so back ends may register
// from any translation unit's static initialisation.
LoaderNode *loader_list;

struct RegistryEntry
{
    uint32_t hash;
    String name;
    Image *image;
};

// Never destroyed: images live until the process ends, and so stay
// reachable (and out of the leak check's way) up to the very end.
Array<RegistryEntry> &Registry()
{
    static Array<RegistryEntry> &registry = *new Array<RegistryEntry>;
    return registry;
}

// Images are taken on the main thread but may be given back by an owner's
// destructor on the game thread.
std::mutex &RegistryLock()
{
    static std::mutex lock;
    return lock;
}

struct BuiltinLoaders
{
    BuiltinLoaders()
    {
        RegisterImageLoader(SdlImageData::Create, 50);
        RegisterImageLoader(DummyImageData::Create, 0);
    }
} const builtin_loaders;

std::atomic<int> side_limit{ MaxPictureSide };

} // namespace

void LimitPictureSide(int pixels)
{
    if (pixels > 0)
        side_limit = pixels < MaxPictureSide ? pixels : MaxPictureSide;
}

int PictureSideLimit()
{
    return side_limit;
}

bool CheckPictureSize(char const *name, int64_t width, int64_t height)
{
    int side = PictureSideLimit();
    if (width <= side && height <= side && width * height <= MaxPicturePixels)
        return true;
    Log::Error("image %s is %lld × %lld, larger than %d × %d or %lld pixels\n", name,
               (long long)width, (long long)height, side, side, (long long)MaxPicturePixels);
    return false;
}

void RegisterImageLoader(ImageLoaderFactory factory, int32_t priority)
{
    LoaderNode **link = &loader_list;
    while (*link && (*link)->priority > priority)
        link = &(*link)->next;
    *link = new LoaderNode{ factory, *link, priority };
}

Image *Image::Create(char const *name)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    Array<RegistryEntry> &registry = Registry();

    uint32_t hash = Hash(name);
    Image *img = nullptr;
    for (RegistryEntry &entry : registry)
        if (entry.hash == hash && entry.name == name)
        {
            img = entry.image;
            break;
        }

    if (!img)
    {
        img = new Image();
        for (LoaderNode *node = loader_list; node && !img->m_data; node = node->next)
            img->m_data = node->factory(name);
        // The placeholder back end never fails, so there is always data.
        ASSERT(img->m_data, "no image loader could provide %s", name);
        registry.Push(RegistryEntry{ hash, String(name), img });
    }

    ++img->m_data->m_refcount;
    return img;
}

void Image::Destroy(Image *img)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    ASSERT(img->m_data->m_refcount > 0);
    --img->m_data->m_refcount;
}

ivec2 Image::GetSize() const
{
    return m_data->m_size;
}

PixelFormat Image::GetFormat() const
{
    return m_data->m_format;
}

uint8_t *Image::Lock()
{
    return m_data->GetData();
}

int32_t Image::RefCount() const
{
    return m_data->m_refcount;
}

} // namespace ruk
