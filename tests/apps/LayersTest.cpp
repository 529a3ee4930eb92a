// htrs-egsa-layers and htrs-egsa-convert --format: datasets made here through GDAL's API go through the
// tools, and every vertex written must be the number that htrs-egsa-convert prints for the same point,
// every attribute the input's; refusals, the overwrite rule and a signal during a run leave nothing behind.
#include "apps/convert/ConvertCommand.h"
#include "apps/layers/LayersCommand.h"
#include "render/Tm07Wkt.h"
#include "tests/support/DemoGridSuite.h"
#include "tests/support/ToolProcess.h"
#include "tests/support/ToolRun.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hte::apps;
using namespace hte::render;

namespace hte::test {
namespace {

using test::ToolResult;
using Vertex = std::array<double, 3>;

struct Vertices {
    std::vector<Vertex> Points;
    std::vector<bool> ThreeD;
};

// Every vertex of a geometry in the order OGR keeps them: points, curves and their control points, the
// rings of polygons, the parts of collections and surfaces.
void CollectVertices(const OGRGeometry& geometry, Vertices& out) {
    const bool threeD = geometry.Is3D();
    if (const auto* point = dynamic_cast<const OGRPoint*>(&geometry)) {
        if (!point->IsEmpty()) {
            out.Points.push_back({point->getX(), point->getY(), point->getZ()});
            out.ThreeD.push_back(threeD);
        }
    } else if (const auto* curve = dynamic_cast<const OGRSimpleCurve*>(&geometry)) {
        for (int k = 0; k < curve->getNumPoints(); ++k) {
            out.Points.push_back({curve->getX(k), curve->getY(k), curve->getZ(k)});
            out.ThreeD.push_back(threeD);
        }
    } else if (const auto* compound = dynamic_cast<const OGRCompoundCurve*>(&geometry)) {
        for (int k = 0; k < compound->getNumCurves(); ++k) {
            CollectVertices(*compound->getCurve(k), out);
        }
    } else if (const auto* polygon = dynamic_cast<const OGRCurvePolygon*>(&geometry)) {
        if (polygon->getExteriorRingCurve() != nullptr) {
            CollectVertices(*polygon->getExteriorRingCurve(), out);
        }
        for (int k = 0; k < polygon->getNumInteriorRings(); ++k) {
            CollectVertices(*polygon->getInteriorRingCurve(k), out);
        }
    } else if (const auto* collection = dynamic_cast<const OGRGeometryCollection*>(&geometry)) {
        for (int k = 0; k < collection->getNumGeometries(); ++k) {
            CollectVertices(*collection->getGeometryRef(k), out);
        }
    } else if (const auto* surface = dynamic_cast<const OGRPolyhedralSurface*>(&geometry)) {
        for (int k = 0; k < surface->getNumGeometries(); ++k) {
            CollectVertices(*surface->getGeometryRef(k), out);
        }
    } else {
        ADD_FAILURE() << "a geometry of a kind the test does not walk: " << geometry.getGeometryName();
    }
}

std::unique_ptr<OGRGeometry> FromWkt(const char* wkt) {
    OGRGeometry* geometry = nullptr;
    EXPECT_EQ(OGRGeometryFactory::createFromWkt(wkt, nullptr, &geometry), OGRERR_NONE) << wkt;
    return std::unique_ptr<OGRGeometry>(geometry);
}

// A feature of a dataset the test makes: its geometry and its fields by name (text, whole number, number).
struct TestFeature {
    const char* Wkt;
    std::vector<std::pair<const char*, std::string>> Texts;
    std::vector<std::pair<const char*, int>> Integers;
    std::vector<std::pair<const char*, double>> Reals;
    const char* Style = nullptr;
};
struct TestLayer {
    std::string Name;
    OGRwkbGeometryType Type;
    std::vector<TestFeature> Features;
};

// Writes the layers with GDAL's driver, the spatial reference (WKT, or nothing) on every layer.
void MakeDataset(const std::string& path, const char* driverName, const std::vector<TestLayer>& layers,
                 const std::string& wkt) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
    ASSERT_NE(driver, nullptr) << driverName;
    std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_NE(dataset, nullptr) << CPLGetLastErrorMsg();
    OGRSpatialReference srs;
    if (!wkt.empty()) {
        ASSERT_EQ(srs.importFromWkt(wkt.c_str()), OGRERR_NONE);
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    }
    for (const TestLayer& given : layers) {
        CPLStringList options;
        options.SetNameValue("ENCODING", "UTF-8"); // for a Shapefile's Greek text; other drivers ignore it
        OGRLayer* layer =
            dataset->CreateLayer(given.Name.c_str(), wkt.empty() ? nullptr : &srs, given.Type,
                                 std::string(driverName) == "ESRI Shapefile" ? options.List() : nullptr);
        ASSERT_NE(layer, nullptr) << CPLGetLastErrorMsg();
        const bool dxf = std::string(driverName) == "DXF";
        if (!dxf && !given.Features.empty()) {
            const TestFeature& first = given.Features.front();
            for (const auto& [name, value] : first.Texts) {
                OGRFieldDefn field(name, OFTString);
                ASSERT_EQ(layer->CreateField(&field), OGRERR_NONE);
            }
            for (const auto& [name, value] : first.Integers) {
                OGRFieldDefn field(name, OFTInteger);
                ASSERT_EQ(layer->CreateField(&field), OGRERR_NONE);
            }
            for (const auto& [name, value] : first.Reals) {
                OGRFieldDefn field(name, OFTReal);
                ASSERT_EQ(layer->CreateField(&field), OGRERR_NONE);
            }
        }
        for (const TestFeature& wanted : given.Features) {
            OGRFeature feature(layer->GetLayerDefn());
            for (const auto& [name, value] : wanted.Texts) {
                feature.SetField(name, value.c_str());
            }
            for (const auto& [name, value] : wanted.Integers) {
                feature.SetField(name, value);
            }
            for (const auto& [name, value] : wanted.Reals) {
                feature.SetField(name, value);
            }
            if (wanted.Style != nullptr) {
                feature.SetStyleString(wanted.Style);
            }
            feature.SetGeometryDirectly(FromWkt(wanted.Wkt).release());
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE) << CPLGetLastErrorMsg();
        }
    }
}

std::unique_ptr<GDALDataset> OpenVector(const std::string& path) {
    GDALAllRegister();
    return std::unique_ptr<GDALDataset>(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

// What htrs-egsa-convert prints in the target form's columns for each vertex (E N H, or longitude latitude
// H), read as numbers: 2D vertices as 2D points.
std::vector<Vertex> ConverterValues(const std::string& grid, const std::string& from, const std::string& to,
                                    const Vertices& in) {
    const bool geoIn = from.starts_with("geo");
    std::string csv;
    for (std::size_t k = 0; k < in.Points.size(); ++k) {
        const Vertex& v = in.Points[k];
        std::array<char, 32> a{};
        std::array<char, 32> b{};
        std::array<char, 32> c{};
        const std::string x(a.data(), std::to_chars(a.data(), a.data() + a.size(), geoIn ? v[1] : v[0]).ptr);
        const std::string y(b.data(), std::to_chars(b.data(), b.data() + b.size(), geoIn ? v[0] : v[1]).ptr);
        const std::string z(c.data(), std::to_chars(c.data(), c.data() + c.size(), v[2]).ptr);
        csv += "p," + x + "," + y + (in.ThreeD[k] ? "," + z : std::string()) + "\n";
    }
    const std::string suffix = to.substr(to.size() - 2);
    const std::string columns = to.starts_with("geo") ? "lon" + suffix + ",lat" + suffix + ",H" + suffix
                                                      : "E" + suffix + ",N" + suffix + ",H" + suffix;
    const ToolResult r = test::RunTool(
        ConvertMain, {"--grid", grid, "--from", from, "--geodetic", "-q", "--select", columns, "-"}, csv);
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<Vertex> values;
    const std::vector<std::string> lines = test::Lines(r.Out);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        Vertex v{};
        const char* at = lines[k].data();
        const char* end = at + lines[k].size();
        for (double& value : v) {
            const auto result = std::from_chars(at, end, value);
            EXPECT_EQ(result.ec, std::errc{}) << lines[k];
            at = result.ptr + 1;
        }
        values.push_back(v);
    }
    return values;
}

// Each output feature against the input feature of the same place: every vertex is the converter's number
// (exactly, as read back), 2D stays 2D, and every attribute that both have is unchanged.
void ExpectConverted(const std::string& grid, const std::string& from, const std::string& to, OGRLayer& in,
                     OGRLayer& out, const std::vector<std::string>& fields) {
    ASSERT_EQ(out.GetFeatureCount(), in.GetFeatureCount()) << in.GetName();
    in.ResetReading();
    out.ResetReading();
    for (;;) {
        std::unique_ptr<OGRFeature> a(in.GetNextFeature());
        std::unique_ptr<OGRFeature> b(out.GetNextFeature());
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (a == nullptr) {
            break;
        }
        for (const std::string& name : fields) {
            const int ia = a->GetFieldIndex(name.c_str());
            const int ib = b->GetFieldIndex(name.c_str());
            ASSERT_GE(ia, 0) << name;
            ASSERT_GE(ib, 0) << name;
            EXPECT_EQ(a->GetFieldDefnRef(ia)->GetType(), b->GetFieldDefnRef(ib)->GetType()) << name;
            EXPECT_STREQ(a->GetFieldAsString(ia), b->GetFieldAsString(ib)) << name;
        }
        Vertices before;
        Vertices after;
        ASSERT_NE(a->GetGeometryRef(), nullptr);
        ASSERT_NE(b->GetGeometryRef(), nullptr);
        CollectVertices(*a->GetGeometryRef(), before);
        CollectVertices(*b->GetGeometryRef(), after);
        EXPECT_EQ(a->GetGeometryRef()->Is3D(), b->GetGeometryRef()->Is3D());
        const std::vector<Vertex> expected = ConverterValues(grid, from, to, before);
        ASSERT_EQ(after.Points.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(after.Points[k][0], expected[k][0]) << in.GetName() << " vertex " << k;
            EXPECT_EQ(after.Points[k][1], expected[k][1]) << in.GetName() << " vertex " << k;
            if (after.ThreeD[k]) {
                EXPECT_EQ(after.Points[k][2], expected[k][2]) << in.GetName() << " vertex " << k;
            }
        }
    }
}

// The well-known text of an EPSG code.
std::string EpsgWkt(int code) {
    OGRSpatialReference srs;
    EXPECT_EQ(srs.importFromEPSG(code), OGRERR_NONE);
    char* text = nullptr;
    srs.exportToWkt(&text);
    const std::string wkt = text;
    CPLFree(text);
    return wkt;
}

void ExpectHas(const std::string& text, const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << text;
}

std::string AuthorityCode(OGRLayer& layer) {
    const OGRSpatialReference* srs = layer.GetSpatialRef();
    if (srs == nullptr) {
        return "none";
    }
    OGRSpatialReference copy(*srs);
    copy.AutoIdentifyEPSG();
    const char* code = copy.GetAuthorityCode(nullptr);
    return code != nullptr ? code : "";
}

class LayersTest : public test::DemoGridSuite {
protected:
    ToolResult Layers(const std::vector<std::string>& args) {
        std::vector<std::string> all{"--grid", grid_};
        all.insert(all.end(), args.begin(), args.end());
        return test::RunTool(LayersMain, all);
    }
    // The names in the work folder, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    test::TempDir work_;
};

// clang-format off
const std::vector<TestLayer> GreekPackage{
    {"σημεία", wkbPoint25D, {
        {"POINT Z (476543.21 2201234.5 100.5)", {{"name", "Ακρόπολη"}}, {{"code", 7}}, {{"depth", 1.25}}},
        {"POINT Z (480000.004 2210000.0005 12)", {{"name", "Πειραιάς, λιμάνι"}}, {{"code", 8}}, {{"depth", -3.5}}},
        {"POINT (470001.5 2205000.25)", {{"name", "χωρίς ύψος"}}, {{"code", 9}}, {{"depth", 0}}},
    }},
    {"parcels", wkbUnknown, {
        {"POLYGON Z ((470000 2200000 10,471000 2200000 11,471000 2201000 12,470000 2200000 10),"
         "(470200 2200100 1,470300 2200100 2,470300 2200200 3,470200 2200100 1))",
         {{"kaek", "050681726008"}}, {{"code", 1}}, {{"depth", 0}}},
        {"POLYGON ((472000 2202000,473000 2202000,473000 2203000,472000 2202000))",
         {{"kaek", "050681726009"}}, {{"code", 2}}, {{"depth", 0}}},
        {"MULTILINESTRING ((474000 2204000,474500 2204500),(475000 2205000,475100 2205100))",
         {{"kaek", ""}}, {{"code", 3}}, {{"depth", 0}}},
        {"CIRCULARSTRING (476000 2206000,476500 2206500,477000 2206000)",
         {{"kaek", "arc"}}, {{"code", 4}}, {{"depth", 0}}},
    }},
};
// clang-format on

TEST_F(LayersTest, GeoPackageLayersKeepTheirAttributesAndAgreeWithTheConverter) {
    const std::string in = work_.File("in.gpkg");
    const std::string out = work_.File("out.gpkg");
    MakeDataset(in, "GPKG", GreekPackage, Tm07Wkt());
    // Three threads share the features of a batch; one thread gives the same (checked below).
    ASSERT_EQ(
        Layers({"-q", "--threads", "1", "--from", "tm07", "--to", "tm87", in, work_.File("one.gpkg")}).Status,
        0);
    const ToolResult r = Layers({"--threads", "3", "--from", "tm07", "--to", "tm87", in, out});
    ASSERT_EQ(r.Status, 0) << r.Err;
    ExpectHas(r.Err, "layer σημεία: 3 features read: 3 written, 0 refused; 1 2D given H = 0");
    ExpectHas(r.Err, "2 layers, 7 features read: 7 written, 0 refused; 4 2D given H = 0");
    auto a = OpenVector(in);
    for (const std::string& written : {out, work_.File("one.gpkg")}) {
        auto b = OpenVector(written);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(b->GetLayerCount(), 2);
        for (const char* name : {"σημεία", "parcels"}) {
            OGRLayer* layerIn = a->GetLayerByName(name);
            OGRLayer* layerOut = b->GetLayerByName(name);
            ASSERT_NE(layerOut, nullptr) << name;
            EXPECT_EQ(AuthorityCode(*layerOut), "2100");
            ExpectConverted(grid_, "tm07", "tm87", *layerIn, *layerOut,
                            std::string(name) == "parcels"
                                ? std::vector<std::string>{"kaek", "code", "depth"}
                                : std::vector<std::string>{"name", "code", "depth"});
        }
    }
}

// The other formats, each read as GDAL reads it and written in its own format: a DXF with points, a line, a
// polyline and a text; a Shapefile of polygons in TM87; a GeoJSON of geo07 lines to geo87.
struct FormatCase {
    const char* Driver;
    const char* InName;
    const char* OutName;
    const char* From;
    const char* To;
    std::string Wkt;
    std::vector<TestLayer> Layers;
    std::vector<std::string> Fields;
    const char* Code; // the output's EPSG code
};

TEST_F(LayersTest, DxfShapefileAndGeoJsonAgreeWithTheConverter) {
    const std::string geo = EpsgWkt(4326);
    const std::string tm87 = EpsgWkt(2100);
    // clang-format off
    const std::vector<FormatCase> cases{
        {"DXF", "in.dxf", "out.dxf", "tm07", "tm87", "", {{"entities", wkbUnknown, {
            {"POINT Z (476543.21 2201234.5 100.5)", {{"Layer", "points"}}, {}, {}},
            {"POINT Z (476600 2201300 101.25)", {{"Layer", "points"}}, {}, {}},
            {"LINESTRING (476000 2201000,476100 2201050)", {{"Layer", "roads"}}, {}, {}},
            {"LINESTRING Z (476000 2201000 5,476100 2201050 6,476200 2201000 7,476300 2201100 8)",
             {{"Layer", "fences"}}, {}, {}},
            {"POINT (476700 2201400)", {{"Layer", "labels"}}, {}, {}, "LABEL(f:\"Arial\",t:\"Σ12\")"},
        }}}, {"Layer", "Text"}, ""},
        {"ESRI Shapefile", "in.shp", "out.shp", "tm87", "tm07", tm87, {{"in", wkbPolygon25D, {
            {"POLYGON Z ((476000 4201000 10,477000 4201000 11,477000 4202000 12,476000 4201000 10),"
             "(476200 4201100 1,476300 4201100 2,476300 4201200 3,476200 4201100 1))",
             {{"owner", "Παπαδόπουλος"}}, {{"plot", 12}}, {{"area", 1234.5}}},
            {"POLYGON Z ((478000 4203000 0,479000 4203000 0,479000 4204000 0,478000 4203000 0))",
             {{"owner", "Δήμος"}}, {{"plot", 13}}, {{"area", 99.25}}},
        }}}, {"owner", "plot", "area"}, ""},
        {"GeoJSON", "in.geojson", "out.geojson", "geo07", "geo87", geo, {{"lines", wkbLineString, {
            {"LINESTRING (23.7329812 37.9584131,23.75 37.97,23.76 37.99)", {{"name", "οδός"}}, {{"n", 1}}, {}},
            {"LINESTRING Z (22.9 40.6 30.5,22.95 40.65 31)", {{"name", "Θεσσαλονίκη"}}, {{"n", 2}}, {}},
        }}}, {"name", "n"}, "4121"},
    };
    // clang-format on
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.Driver);
        const std::string in = work_.File(c.InName);
        const std::string out = work_.File(c.OutName);
        MakeDataset(in, c.Driver, c.Layers, c.Wkt);
        const ToolResult r = Layers({"--from", c.From, "--to", c.To, in, out});
        ASSERT_EQ(r.Status, 0) << r.Err;
        auto a = OpenVector(in);
        auto b = OpenVector(out);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(b->GetLayerCount(), 1);
        if (std::string(c.Code) != "") {
            EXPECT_EQ(AuthorityCode(*b->GetLayer(0)), c.Code);
        }
        ExpectConverted(grid_, c.From, c.To, *a->GetLayer(0), *b->GetLayer(0), c.Fields);
    }
    // The Shapefile came with every sidecar, and says its text is UTF-8.
    for (const char* sidecar : {"out.shx", "out.dbf", "out.prj", "out.cpg"}) {
        EXPECT_TRUE(std::filesystem::exists(work_.File(sidecar))) << sidecar;
    }
    EXPECT_EQ(test::ReadFile(work_.File("out.prj")).find("GGRS"), std::string::npos) << "TM07, not TM87";
    // The DXF text kept its label, and the points of a DXF without labels got none.
    auto dxf = OpenVector(work_.File("out.dxf"));
    int labels = 0;
    for (auto& feature : *dxf->GetLayer(0)) {
        if (feature->GetStyleString() != nullptr &&
            std::string(feature->GetStyleString()).find("Σ12") != std::string::npos) {
            ++labels;
        }
    }
    EXPECT_EQ(labels, 1);
}

// Runs a program of PATH with its standard output into a file; the exit status and that output, or -1 when
// the program is not there.
std::pair<int, std::string> RunProgram(const std::vector<std::string>& args, const std::string& folder) {
    const std::string outPath = folder + "/program.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 1) < 0) {
            ::_exit(126);
        }
        std::vector<char*> argv;
        std::vector<std::string> storage = args;
        for (std::string& arg : storage) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {code == 127 ? -1 : code, test::ReadFile(outPath)};
}

TEST_F(LayersTest, OgrinfoReadsTheOutputBackWithItsCountAndSpatialReference) {
    const std::string in = work_.File("in.gpkg");
    const std::string out = work_.File("out.gpkg");
    MakeDataset(in, "GPKG", GreekPackage, "");
    ASSERT_EQ(Layers({"-q", "--from", "tm07", "--to", "tm87", in, out}).Status, 0);
    const auto [status, text] = RunProgram({"ogrinfo", "-so", "-al", out}, work_.Path().string());
    if (status == -1) {
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    }
    ASSERT_EQ(status, 0) << text;
    ExpectHas(text, "Layer name: σημεία");
    ExpectHas(text, "Feature Count: 3");
    ExpectHas(text, "Feature Count: 4");
    ExpectHas(text, "ID[\"EPSG\",2100]");
    // The database is sound, as SQLite itself checks it.
    const auto [valid, check] =
        RunProgram({"ogrinfo", out, "-sql", "PRAGMA integrity_check"}, work_.Path().string());
    EXPECT_EQ(valid, 0) << check;
    ExpectHas(check, "integrity_check (String) = ok");
}

// GeoJSON without a "crs" member, which GDAL reads as WGS 84: its projected coordinates are taken as --from,
// with a note. One feature with a vertex outside the grid and one with a zero are refused, the others
// written.
TEST_F(LayersTest, AFeatureWithAVertexOutsideTheGridIsRefusedAndNamed) {
    const std::string in = work_.File("in.geojson");
    const std::string out = work_.File("out.geojson");
    MakeDataset(in, "GeoJSON",
                {{"roads",
                  wkbLineString,
                  {{"LINESTRING (470000 2200000,471000 2201000)", {{"name", "a"}}, {}, {}},
                   {"LINESTRING (470000 2200000,400000 10,471000 2201000)", {{"name", "b"}}, {}, {}},
                   {"LINESTRING (472000 2202000,0 2202000)", {{"name", "c"}}, {}, {}},
                   {"LINESTRING (473000 2203000,474000 2204000)", {{"name", "d"}}, {}, {}}}}},
                "");
    const ToolResult r = Layers({"--from", "tm07", "--to", "tm87", in, out});
    EXPECT_EQ(r.Status, 1);
    ExpectHas(r.Err, "note: the layer roads says WGS 84, but its coordinates are not degrees");
    ExpectHas(r.Err, "layer roads, feature 1, vertex 2 (400000, 10): the point lies outside the grid");
    EXPECT_NE(
        r.Err.find("layer roads, feature 2, vertex 2 (0, 2202000): the first or second coordinate is 0"),
        std::string::npos)
        << r.Err;
    ExpectHas(r.Err, "4 features read: 2 written, 2 refused");
    auto b = OpenVector(out);
    ASSERT_TRUE(b);
    std::vector<std::string> names;
    for (auto& feature : *b->GetLayer(0)) {
        names.emplace_back(feature->GetFieldAsString("name"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d"}));
}

TEST_F(LayersTest, RefusalsLeaveTheOutputAsItWas) {
    const std::string in = work_.File("in.gpkg");
    const std::string out = work_.File("out.gpkg");
    MakeDataset(in, "GPKG", GreekPackage, Tm07Wkt());
    ASSERT_EQ(Layers({"-q", "--from", "tm07", "--to", "tm87", in, out}).Status, 0);
    const std::string before = test::ReadFile(out);
    struct Refusal {
        std::vector<std::string> Args;
        const char* Reason;
    };
    const std::vector<Refusal> refusals{
        {{"--from", "tm07", "--to", "tm87", in, out},
         "exists; nothing was written (--overwrite replaces it)"},
        {{"--from", "tm07", "--to", "tm87", "--overwrite", out, out}, "is the same file as the input"},
        {{"--from", "tm87", "--to", "tm07", "--overwrite", in, out},
         "the layer σημεία of the input is refused: its spatial reference (HTRS07 / TM07) has the false "
         "northing of TM07 (-2000000 m), but --from tm87 takes projected TM87 E, N"},
        {{"--from", "geo07", "--to", "tm87", "--overwrite", in, out}, "is projected, but --from geo07"},
        {{"--from", "tm07", "--to", "tm87", "--overwrite", in, work_.File("out.kml")},
         "KML holds WGS 84 latitude and longitude: use --to geo07"},
    };
    for (const Refusal& refusal : refusals) {
        const ToolResult r = Layers(refusal.Args);
        EXPECT_EQ(r.Status, 2);
        ExpectHas(r.Err, refusal.Reason);
    }
    EXPECT_EQ(test::ReadFile(out), before);
    EXPECT_FALSE(std::filesystem::exists(work_.File("out.kml")));
    const ToolResult replaced = Layers({"-q", "--overwrite", "--from", "tm07", "--to", "geo87", in, out});
    EXPECT_EQ(replaced.Status, 0) << replaced.Err;
    EXPECT_EQ(AuthorityCode(*OpenVector(out)->GetLayer(0)), "4121");
    // Nothing but the files of the test is left in the folder: no temporary folder of a refused run.
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.gpkg", "out.gpkg"}));
}

// A SIGTERM while the vertices of a large polygon are converted: the real program ends by the signal, and
// neither the output nor its temporary folder is left.
TEST_F(LayersTest, ASignalDuringARunLeavesNothing) {
    const std::string in = work_.File("big.gpkg");
    std::string ring = "POLYGON ((";
    constexpr int Count = 400000;
    for (int k = 0; k < Count; ++k) {
        ring +=
            std::to_string(470000 + (k % 1000) * 10) + " " + std::to_string(2200000 + k / 1000 * 10) + ",";
    }
    ring += "470000 2200000))";
    MakeDataset(in, "GPKG", {{"big", wkbPolygon, {{ring.c_str(), {{"name", "big"}}, {}, {}}}}}, "");
    test::TempDir logs;
    test::ToolProcess process("htrs-egsa-layers",
                              {"--grid", grid_, "--from", "tm07", "--to", "tm87", in, work_.File("out.gpkg")},
                              logs.Path().string());
    // Waits for the state, not for a time: the temporary folder with the GeoPackage being written in it.
    auto writing = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(work_.Path())) {
            if (entry.path().filename().string().starts_with(".out.gpkg.") &&
                std::filesystem::exists(entry.path() / "out.gpkg")) {
                return true;
            }
        }
        return false;
    };
    // A bound only for a program that fails before it writes: the wait ends on the state.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!writing()) {
        ASSERT_FALSE(std::filesystem::exists(work_.File("out.gpkg"))) << "the run ended before the signal";
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << test::ReadFile(logs.File("process.err"));
        ::usleep(1000);
    }
    process.Kill(SIGTERM);
    const test::ProcessEnd end = process.Wait();
    EXPECT_EQ(end.Signal, SIGTERM) << end.Err;
    EXPECT_EQ(Names(), std::vector<std::string>{"big.gpkg"});
}

// htrs-egsa-convert --format kml: a placemark at the geo07 latitude and longitude of each point that the CSV
// prints, named by the point's id; a point that is not ok is a placemark without geometry keeping its
// status. The GeoPackage holds every row the same way.
TEST_F(LayersTest, ConvertFormatKmlPlacesEachPointAtItsGeo07Position) {
    const std::string csv = work_.File("points.csv");
    {
        std::ofstream file(csv);
        file << "id,e,n,h\nP1,476543.21,2201234.5,100.5\n\"Σ,2\",480000,2210000,0\nfar,10,10,0\n";
    }
    const ToolResult rows =
        test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07", "-q", "--geodetic", csv});
    const std::vector<std::string> lines = test::Lines(rows.Out);
    ASSERT_EQ(lines.size(), 4u);
    for (const char* format : {"kml", "gpkg"}) {
        SCOPED_TRACE(format);
        const std::string out = work_.File(std::string("points.") + format);
        const ToolResult r = test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07", "-q", "--format",
                                                         format, "--to", "geo07", "-o", out, csv});
        EXPECT_EQ(r.Status, 1) << r.Err;
        auto dataset = OpenVector(out);
        ASSERT_TRUE(dataset);
        OGRLayer* layer = dataset->GetLayer(0);
        ASSERT_EQ(layer->GetFeatureCount(), 3);
        const std::vector<std::pair<std::string, std::string>> expected{
            {"P1", "37.958413071,23.732981209"}, {"Σ,2", "38.037497777,23.772086681"}, {"far", ""}};
        std::size_t k = 0;
        for (auto& feature : *layer) {
            ASSERT_LT(k, expected.size());
            const bool kml = std::string(format) == "kml";
            EXPECT_EQ(feature->GetFieldAsString(kml ? "Name" : "id"), expected[k].first);
            // The geometry is the CSV's own lat07 and lon07 text, read as numbers.
            const std::string row = lines[k + 1];
            const bool ok = row.find(",ok,") != std::string::npos;
            const OGRPoint* point = dynamic_cast<const OGRPoint*>(feature->GetGeometryRef());
            ASSERT_EQ(point != nullptr, ok) << row;
            if (ok) {
                const std::size_t at = row.find(expected[k].second);
                ASSERT_NE(at, std::string::npos) << row;
                const std::string lat = expected[k].second.substr(0, expected[k].second.find(','));
                const std::string lon = expected[k].second.substr(expected[k].second.find(',') + 1);
                EXPECT_EQ(point->getY(), std::stod(lat));
                EXPECT_EQ(point->getX(), std::stod(lon));
                EXPECT_EQ(point->getZ(), 100.5 * (k == 0));
            } else {
                EXPECT_STREQ(feature->GetFieldAsString("status"), "out-of-grid");
            }
            ++k;
        }
    }
}

} // namespace
} // namespace hte::test
