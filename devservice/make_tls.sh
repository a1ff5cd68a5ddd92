#!/bin/sh
# Generates the stand-in's TLS material into $1: a local CA (ca.pem) and a server certificate
# (server.pem, server.key) for 127.0.0.1, ::1 and localhost. The CA key is thrown away, so the CA
# can sign nothing else. Nothing here is ever committed.
set -eu
out="$1"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout "$tmp/ca.key" -out "$tmp/ca.pem" -days 3650 -subj "/CN=Navro Zuzad local test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout "$tmp/server.key" -out "$tmp/server.csr" -subj "/CN=localhost" 2>/dev/null
cat > "$tmp/ext.cnf" <<EXT
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost
EXT
openssl x509 -req -in "$tmp/server.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" -CAcreateserial \
  -out "$tmp/server.pem" -days 825 -extfile "$tmp/ext.cnf" 2>/dev/null
chmod 600 "$tmp/server.key"
mv "$tmp/server.key" "$tmp/server.pem" "$out/"
mv "$tmp/ca.pem" "$out/ca.pem"
