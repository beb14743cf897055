interface LogoProps {
  /** Alternative text; empty when the mark is decorative. */
  alt: string;
  /** On a surface that is dark in both themes only the dark mark shows. */
  onDark?: boolean;
  className?: string;
}

export function Logo({ alt, onDark = false, className = "size-10" }: LogoProps) {
  if (onDark) {
    return <img src="/brand/vindra-logo-dark.svg" alt={alt} className={className} />;
  }
  return (
    <>
      <img src="/brand/vindra-logo.svg" alt={alt} className={`${className} dark:hidden`} />
      <img src="/brand/vindra-logo-dark.svg" alt={alt} className={`${className} hidden dark:block`} />
    </>
  );
}
