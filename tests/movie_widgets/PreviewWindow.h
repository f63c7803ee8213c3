#pragma once

#include "movie/FxMovie.h"
#include "movie/widgets/MovieControl.h"
#include "tests/support/FakeProjectHost.h"

#include <memory>

namespace vy::test {

// A project window around a preview canvas.
class PreviewWindow : public FakeProjectHost
{
public:
    MovieControl* mCanvas = nullptr;
    std::shared_ptr<FxMovie> mMovie;

    PreviewHost* MovieView() const override { return mCanvas; }
    std::shared_ptr<MovieHost> GetMovieDocument() const override { return mMovie; }
};

} // namespace vy::test
