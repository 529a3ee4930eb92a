# shellcheck shell=bash
# The points and the median of the comparison scripts (sourced).

# N points "X Y Z" on GRS80, latitude 35.0 to 41.5, longitude 20.0 to 28.0, height 0 to 1500 m; the same
# points every time.
generate() {
    awk -v n="$1" 'BEGIN {
        srand(20070101); a = 6378137.0; f = 1 / 298.257222101; e2 = f * (2 - f); d = atan2(1, 1) / 45
        for (i = 0; i < n; i++) {
            lat = (35.0 + 6.5 * rand()) * d; lon = (20.0 + 8.0 * rand()) * d; h = 1500 * rand()
            nu = a / sqrt(1 - e2 * sin(lat) ^ 2)
            printf "%.3f %.3f %.3f\n", (nu + h) * cos(lat) * cos(lon), (nu + h) * cos(lat) * sin(lon), (nu * (1 - e2) + h) * sin(lat)
        }
    }'
}

# The median of the numbers on standard input, one a line.
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
