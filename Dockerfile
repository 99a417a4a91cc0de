# The dedicated server as a container image.
#
#   podman build -t kestrow .          (or docker build)
#   podman run -p 7777:7777 -p 9100:9100 -v kestrow-data:/data kestrow
#
# The build stage is a Debian bookworm with the project's own dependencies
# (scripts/install-deps) and makes the release binary; the run stage is a slim
# bookworm with only the shared libraries that binary links, the game's data/ and
# an unprivileged user. The world's database (SQLite), settings (server.toml),
# backups and logs live in the /data volume; with PostgreSQL (--database) only
# the settings and the logs do. See docs/OPERATIONS.md.
#
# The base images are arguments, so a machine without a registry can build from
# images it made itself (debootstrap + podman import).
ARG BUILD_IMAGE=docker.io/library/debian:bookworm
ARG RUN_IMAGE=docker.io/library/debian:bookworm-slim

FROM ${BUILD_IMAGE} AS build
ENV DEBIAN_FRONTEND=noninteractive
# install-deps first, on its own layer: a change of the sources does not install again.
COPY scripts/install-deps /src/scripts/install-deps
RUN apt-get update -q && apt-get install -y -q --no-install-recommends ca-certificates \
    && /src/scripts/install-deps && rm -rf /var/lib/apt/lists/*
COPY . /src
WORKDIR /src
RUN rm -rf build \
    && cmake --preset release \
    && cmake --build --preset release --target kestrow \
    && install -D build/release/kestrow /out/kestrow \
    && cp -r data /out/data
# The Debian packages that hold the libraries the binary links, for the run stage.
RUN ldd /out/kestrow | awk '/=> \// { print $3 }' | xargs -r realpath \
    | xargs -r dpkg -S 2>/dev/null | cut -d: -f1 | sort -u > /out/runtime-packages \
    && cat /out/runtime-packages

FROM ${RUN_IMAGE}
ENV DEBIAN_FRONTEND=noninteractive
COPY --from=build /out/runtime-packages /tmp/runtime-packages
RUN apt-get update -q \
    && xargs -a /tmp/runtime-packages apt-get install -y -q --no-install-recommends \
    && rm -rf /var/lib/apt/lists/* /tmp/runtime-packages \
    && useradd --system --uid 10001 --home-dir /data --shell /usr/sbin/nologin kestrow \
    && mkdir -p /data && chown kestrow:kestrow /data
COPY --from=build /out/kestrow /opt/kestrow/kestrow
COPY --from=build /out/data /opt/kestrow/data
ENV KESTROW_DATA=/opt/kestrow/data
USER kestrow
VOLUME ["/data"]
# 7777: the game (TCP); 9100: /metrics, /healthz and /readyz.
EXPOSE 7777/tcp 9100/tcp
# SIGTERM saves every player before the process exits (give it the time: see the
# manifests' termination grace period).
STOPSIGNAL SIGTERM
ENTRYPOINT ["/opt/kestrow/kestrow", "--server", "--data-dir", "/data", "--metrics", "0.0.0.0:9100"]
